#!/usr/bin/env bash
# Installs what is missing, builds the optimised tree build/ and starts the
# program in the folder of its help document, where the help command looks.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target vega

cd resources
exec ../build/vega
