#!/usr/bin/env bash
# Installs the Debian packages the whole project needs; quick when they are all present.
# With --fuzz also the compiler of the fuzz targets (scripts/fuzz.sh), which
# only the test command needs.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev qt6-qpa-plugins libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  xvfb xauth openbox xdotool xclip imagemagick
  locales python3 dpkg-dev fonts-dejavu-core xdg-utils
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ "${#missing[@]}" -gt 0 ]; then
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Tests run under the users' locale as well, where the decimal separator is
# ",", and under an English one that groups digits with ",": each is made
# when it is missing, whatever the other.
listed=0
for wanted in ru_RU en_US; do
  locale -a 2>/dev/null | grep -qi "^$wanted\.utf-\?8\$" && continue
  "${sudo_cmd[@]}" sed -i "s/^# *\($wanted.UTF-8 UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen || echo "$wanted.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  listed=1
done
[ "$listed" -eq 0 ] || "${sudo_cmd[@]}" locale-gen >/dev/null
