#!/usr/bin/env bash
# Run inside xvfb-run: starts openbox (unless told "none") and pointrix,
# drags the main window or its About dialog by the title strip with xdotool
# and prints "before X Y" and "after X Y".
# Usage: drag_under_wm.sh <pointrix> <product dir> <home> <dx> <dy> [openbox|none] [main|about]
set -u
pointrix=$1 product=$2 home=$3 dx=$4 dy=$5 manager=${6:-openbox} target=${7:-main}
wm=
[ "$manager" = openbox ] && { openbox >/dev/null 2>&1 & wm=$!; }
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
}
trap cleanup EXIT
# The window manager owns the screen before the window maps.
sleep 1
run() {
  env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home" "$pointrix" --product-dir "$product" "$@"
}
run >"$home/pointrix.log" 2>&1 &
app=$!
windows() { xdotool search --onlyvisible --name '^Pointrix$' 2>/dev/null | sort; }
win=
for _ in $(seq 100); do
  win=$(windows | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -z "$win" ] && { echo "no window"; exit 1; }
sleep 1
# The press lands in the caption strip, clear of the title and the buttons.
pressX=400 pressY=25
if [ "$target" = about ]; then
  main=$win win=
  # The running window opens it when a second start asks.
  run --about >>"$home/pointrix.log" 2>&1
  for _ in $(seq 100); do
    win=$(windows | grep -vx "$main" | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -z "$win" ] && { echo "no dialog"; exit 1; }
  sleep 0.5
  pressX=150 pressY=15
fi
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "before $X $Y"
xdotool mousemove $((X + pressX)) $((Y + pressY))
sleep 0.2
xdotool mousedown 1
sleep 0.3
steps=10
for _ in $(seq $steps); do
  xdotool mousemove_relative -- $((dx / steps)) $((dy / steps))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "after $X $Y"
