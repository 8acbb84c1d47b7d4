#!/bin/sh
# Plays the real game in a window on a virtual X display and walks the character with real
# mouse events (xdotool): press in the middle, drag up and to the right, hold. Writes the last
# frame to a PNG. Needs xvfb-run and xdotool (apt-get install xvfb xdotool).
#   tools/xvfb-drag.sh [build/release/app/smashroom] [out.png]
set -eu
game=${1:-build/release/app/smashroom}
out=${2:-/tmp/smashroom-drag.png}
prefs=$(mktemp /tmp/smashroom-drag-prefs.XXXXXX)
rm -f "$prefs"
xvfb-run -a -s "-screen 0 1080x1920x24" sh -c '
  "$0" --autostart --frames 900 --screenshot "$1" --prefs "$2" --seed 5 &
  game=$!
  sleep 6                      # game start after 1 s, then the stage start zoom-out
  win=$(xdotool search --sync --name smashroom | head -n 1)
  xdotool mousemove --window "$win" 270 620 mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$win" $((270 + step * 6)) $((620 - step * 12)); sleep 0.05
  done
  wait "$game"
  xdotool mouseup 1 || true
' "$game" "$out" "$prefs"
rm -f "$prefs"
echo "written: $out"
