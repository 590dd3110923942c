#!/usr/bin/env bash
# Sets everything up, builds, and runs every test; then every test once more
# under AddressSanitizer and UBSan, the windows' included, and two short runs
# of every fuzz target, the second on inputs up to 1 MiB, so that a reader's
# regression shows at once.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEGA_WERROR=ON
cmake --build build
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEGA_SANITIZE=ON -DVEGA_BUILD_BENCH=OFF -DVEGA_WERROR=ON
cmake --build build-asan
# The window tests run without leak detection: Qt, fontconfig and the
# platform plugins keep one-time allocations to the end of the process. Qt
# itself is not instrumented, so freed memory is filled: Qt code reading it
# through a dangling reference of ours then crashes instead of reading what
# was left there.
(cd build-asan &&
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --output-on-failure -j2 -LE '^ui$' &&
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:max_free_fill_size=4096 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -L '^ui$')

bash scripts/fuzz.sh 20 2
# Once more on inputs up to 1 MiB, where fields and pastes reach the cell limit.
bash scripts/fuzz.sh 10 2 1048576
