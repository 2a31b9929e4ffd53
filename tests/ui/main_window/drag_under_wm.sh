#!/usr/bin/env bash
# Run inside xvfb-run: starts openbox and pointrix, drags the window by its
# title strip with xdotool and prints "before X Y" and "after X Y".
# Usage: drag_under_wm.sh <pointrix> <product dir> <home> <dx> <dy>
set -u
pointrix=$1 product=$2 home=$3 dx=$4 dy=$5
openbox >/dev/null 2>&1 &
wm=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
}
trap cleanup EXIT
# The window manager owns the screen before the window maps.
sleep 1
env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_RUNTIME_DIR="$home" "$pointrix" --product-dir "$product" >"$home/pointrix.log" 2>&1 &
app=$!
win=
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Pointrix$' 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -z "$win" ] && { echo "no window"; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "before $X $Y"
# In the caption strip, clear of the title and the buttons.
xdotool mousemove $((X + 400)) $((Y + 25))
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
