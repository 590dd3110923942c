#!/usr/bin/env bash
# Checks the Debian package as a newcomer would meet it: a fresh minimal
# Debian 12 root (debootstrap, minbase), "apt install ./vega_*.deb" inside it,
# then "vega-report --help", the type of table files and their handler as
# xdg-mime sees them, and the window program started on the offscreen
# platform from its desktop entry's command line and folder, without and with
# a table file.
#
#   scripts/check-package.sh [BUILD_DIR]     (default: build; run as root)
#
# The package is made from BUILD_DIR with cpack; the root is kept in
# /tmp/vega-check-root (or $VEGA_CHECK_ROOT) and reused, the package being
# installed afresh each time. The root is made from the Debian mirror this
# machine's apt already uses.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build}")
root=${VEGA_CHECK_ROOT:-/tmp/vega-check-root}

# The first source of the release itself (not its security or update suites)
# in this machine's apt sources, one-line or deb822 form.
apt_mirror() {
  local files=() f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  [ "${#files[@]}" -gt 0 ] || return 0
  awk '
    function has(list, word) { return (" " list " ") ~ (" " word " ") }
    function stanza_end() {
      if (!found && has(types, "deb") && has(suites, "bookworm") && tolower(enabled) != "no" && uris != "") {
        split(uris, u, " "); print u[1]; found = 1
      }
      types = uris = suites = enabled = ""
    }
    function value() { v = $0; sub(/^[^:]*:[ \t]*/, "", v); return v }
    FNR == 1 { stanza_end() }
    found || /^[ \t]*#/ { next }
    FILENAME ~ /\.sources$/ {
      if ($0 ~ /^[ \t]*$/) stanza_end()
      else if (tolower($1) == "types:") types = value()
      else if (tolower($1) == "uris:") uris = value()
      else if (tolower($1) == "suites:") suites = value()
      else if (tolower($1) == "enabled:") enabled = value()
      next
    }
    $1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) == "bookworm") { print $i; found = 1 }
    }
    END { stanza_end() }
  ' "${files[@]}"
}
mirror=$(apt_mirror)
[ -n "$mirror" ] || { echo "no bookworm source in /etc/apt/sources.list or /etc/apt/sources.list.d" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || { echo "run as root (chroot and debootstrap need it)" >&2; exit 1; }
command -v debootstrap >/dev/null || env DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/vega_*.deb | head -n 1)
echo "package: $deb"
echo "mirror: $mirror"

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi

mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

cp "$deb" "$root/tmp/"
in_root apt-get update -q
# libfile-mimeinfo-perl gives xdg-mime the shared MIME database's answer.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "/tmp/$(basename "$deb")" \
  libfile-mimeinfo-perl

echo "--- vega-report --help"
in_root vega-report --help

# The worked example: five observations of one series.
table=/tmp/x.tdt
printf '%s\r\n' 2 6 t/Y 1 2 3 4 5 Y1 2 4 5 4 5 >"$root$table"

echo "--- xdg-mime query filetype $table"
type=$(in_root xdg-mime query filetype "$table")
echo "$type"
[ "$type" = application/x-vega-table ] || { echo "a table file has the type $type" >&2; exit 1; }
echo "--- xdg-mime query default application/x-vega-table"
handler=$(in_root xdg-mime query default application/x-vega-table)
echo "$handler"
[ "$handler" = vega.desktop ] || { echo "table files open with '$handler'" >&2; exit 1; }

entry=$root/usr/share/applications/vega.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
folder=$(sed -n 's/^Path=//p' "$entry")
[ -f "$root$folder/Help.doc" ] || { echo "no Help.doc in the entry's folder $folder" >&2; exit 1; }
# The field codes (%f and the like) are the desktop's to fill in.
command_line=$(printf '%s' "$exec_line" | sed 's/ *%[fFuUdDnNickvm]//g')

# The program waits in its start-up dialog: still running after a few
# seconds means it came up (having opened the file, when it was given one).
for run in "$command_line" "$command_line $table"; do
  echo "--- $run (in $folder, offscreen)"
  status=0
  in_root sh -c "cd '$folder' && QT_QPA_PLATFORM=offscreen timeout 5 $run" || status=$?
  if [ "$status" -ne 124 ]; then
    echo "vega ended with status $status instead of running" >&2
    exit 1
  fi
done
echo "vega started and ran until stopped, without and with a table file: the package works"
