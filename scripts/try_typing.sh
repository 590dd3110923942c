#!/usr/bin/env bash
# Types numbers into the grid as a user does, with real X events: the window
# program under Xvfb and openbox in the Russian locale. In the start-up
# dialog Tab, Page Up, Tab, Page Up make the table 15 rows by 11 series and
# Enter presses OK; then TRIES times a click on a cell is followed at once by
# a number typed at D ms a key (D between 50 and 120), and the editing ends
# with Enter or a click on another cell. Each time the cell is selected by a
# click, copied with Ctrl+C and read from the clipboard; the whole table,
# copied the same way, must hold what was typed and nothing else (a key gone
# astray lands in another cell). Prints how many came out right, each wrong
# one, and leaves a screenshot of the end.
#
#   scripts/try_typing.sh [BUILD_DIR] [TRIES] [SCREENSHOT]
#
# (default: build, 100, try-typing.png in the temporary folder). Uses display
# :61; needs Xvfb, openbox, xdotool, xclip and ImageMagick (scripts/deps.sh).
# Not part of the test command: it takes a few minutes and a real display.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build}")
tries=${2:-100}
shot=${3:-${TMPDIR:-/tmp}/try-typing.png}
rows=15
cols=11
export DISPLAY=:61

work=$(mktemp -d)
pids=()
finish() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT

# Waits up to 10 s for a command to succeed.
wait_for() {
  local _
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "gave up waiting for: $*" >&2
  return 1
}

Xvfb :61 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for xdotool getmouselocation
# Without a window manager no window gets the keyboard focus.
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5
(cd "$build" && exec env LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 QT_QPA_PLATFORM=xcb \
   XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" ./vega) >"$work/vega.log" 2>&1 &
pids+=($!)

active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
wait_for active_is "Задание числа периодов"
xdotool key --delay 100 Tab Prior Tab Prior Return
wait_for active_is " Расчёт методом экстраполяции трендов"
window=$(xdotool getactivewindow)
sleep 0.5

# The grid's cells from the window's origin: the menu bar and tool bar above
# it, then the header row (24 pixels) and column (64); data row 1 is 23
# pixels high, the others 24; columns 64 wide.
eval "$(xdotool getwindowgeometry --shell "$window")"
cell_x() { echo $((X + 1 + 64 + ($1 - 1) * 64 + 32)); }
cell_y() {
  if [ "$1" -eq 1 ]; then echo $((Y + 28 + 24 + 11)); else echo $((Y + 28 + 24 + 23 + ($1 - 2) * 24 + 12)); fi
}
# The cells that show whole in the 530 x 375 window, scroll bars included.
max_col=6
max_row=9

declare -A typed
# The whole table as the grid copies it: a line a row, tabs between cells.
expected_table() {
  local r c line
  for ((r = 1; r <= rows; r++)); do
    line=""
    for ((c = 1; c <= cols; c++)); do
      [ "$c" -gt 1 ] && line+=$'\t'
      line+=${typed[$c,$r]:-}
    done
    printf '%s\n' "$line"
  done
}
copied() {
  xdotool key ctrl+c
  sleep 0.2
  xclip -o -selection clipboard
}
cell_text() {
  xdotool mousemove "$(cell_x "$1")" "$(cell_y "$2")" click 1
  sleep 0.1
  copied
}

# Where the clicks land, checked with the keyboard alone: the current cell
# is (1, 1) at start; F2 opens it, Enter ends the editing.
xdotool key --delay 100 F2 0 Return Down Right F2 0 0 Return
typed[1,1]=0
typed[2,2]=00
sleep 0.3
if [ "$(cell_text 1 1)" != 0 ] || [ "$(cell_text 2 2)" != 00 ]; then
  echo "the cells are not where the script looks for them" >&2
  import -window root "$shot"
  exit 1
fi

right=0
stray=0
delays=()
for ((i = 1; i <= tries; i++)); do
  col=$((1 + RANDOM % max_col))
  row=$((1 + RANDOM % max_row))
  delay=$((50 + RANDOM % 71))
  delays+=("$delay")
  case $((RANDOM % 4)) in
    0) number=$((RANDOM % 10000)) ;;
    1) number=5$((RANDOM % 100)) ;;  # a search for "5" would have moved away
    2) number=$((RANDOM % 1000)),$((RANDOM % 100)) ;;
    3) number=-$((RANDOM % 100)) ;;
  esac
  xdotool mousemove "$(cell_x "$col")" "$(cell_y "$row")" click 1 type --delay "$delay" -- "$number"
  if ((RANDOM % 2)); then
    ending=Enter
    xdotool key Return
  else
    ending="a click elsewhere"
    other_col=$((col % max_col + 1))
    xdotool mousemove "$(cell_x "$other_col")" "$(cell_y "$row")" click 1
  fi
  typed[$col,$row]=$number
  sleep 0.3
  got=$(cell_text "$col" "$row")
  if [ "$got" = "$number" ]; then
    right=$((right + 1))
  else
    echo "try $i: ($col, $row) typed \"$number\" at $delay ms a key, then $ending: the cell holds \"$got\""
    typed[$col,$row]=$got
  fi
  xdotool key ctrl+a
  table=$(copied)
  if [ "$table" != "$(expected_table)" ]; then
    stray=$((stray + 1))
    echo "try $i: other cells changed"
    # Take the table as it is, to see only new changes from here on.
    mapfile -t lines <<<"$table"
    for ((r = 1; r <= rows; r++)); do
      IFS=$'\t' read -r -a cells <<<"${lines[r - 1]:-}"
      for ((c = 1; c <= cols; c++)); do typed[$c,$r]=${cells[c - 1]:-}; done
    done
  fi
done

xdotool mousemove "$(cell_x 1)" "$(cell_y 1)" click 1
sleep 0.3
import -window root "$shot"
sorted=$(printf '%s\n' "${delays[@]}" | sort -n)
echo "keys at $(head -1 <<<"$sorted") to $(tail -1 <<<"$sorted") ms, $(( ($(paste -sd+ <<<"$sorted")) / tries )) ms on average"
echo "$right of $tries typed numbers came out right, $stray times other cells changed; screenshot: $shot"
[ "$right" -eq "$tries" ] && [ "$stray" -eq 0 ]
