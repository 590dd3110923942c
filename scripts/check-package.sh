#!/usr/bin/env bash
# Checks the Debian package as a newcomer would meet it: a fresh minimal
# Debian 12 root (debootstrap, minbase), "apt install ./vega_*.deb" inside it,
# then "vega-report --help" and the window program started on the offscreen
# platform from its desktop entry's command line and folder.
#
#   scripts/check-package.sh [BUILD_DIR]     (default: build; run as root)
#
# The package is made from BUILD_DIR with cpack; the root is kept in
# /tmp/vega-check-root (or $VEGA_CHECK_ROOT) and reused, the package being
# installed afresh each time.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build}")
root=${VEGA_CHECK_ROOT:-/tmp/vega-check-root}
mirror=http://deb.debian.org/debian

[ "$(id -u)" -eq 0 ] || { echo "run as root (chroot and debootstrap need it)" >&2; exit 1; }
command -v debootstrap >/dev/null || env DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/vega_*.deb | head -n 1)
echo "package: $deb"

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi

mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

cp "$deb" "$root/tmp/"
in_root apt-get update -q
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "/tmp/$(basename "$deb")"

echo "--- vega-report --help"
in_root vega-report --help

entry=$root/usr/share/applications/vega.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
folder=$(sed -n 's/^Path=//p' "$entry")
[ -f "$root$folder/Help.doc" ] || { echo "no Help.doc in the entry's folder $folder" >&2; exit 1; }

# The program waits in its start-up dialog: still running after a few
# seconds means it came up.
echo "--- $exec_line (in $folder, offscreen)"
status=0
in_root sh -c "cd '$folder' && QT_QPA_PLATFORM=offscreen timeout 5 $exec_line" || status=$?
if [ "$status" -ne 124 ]; then
  echo "vega ended with status $status instead of running" >&2
  exit 1
fi
echo "vega started and ran until stopped: the package works"
