#!/usr/bin/env bash
# Makes the game's icon from the game itself: renders tools/icon/IconShot.json (a TV of the
# shipped data about to meet the bat, on the blue theme's floor) with --screenshot on the
# offscreen driver, then tools/make-icon.py crops, scales and rounds it into data/icons/smashroom.png.
#   tools/make-icon.sh [build/release/app/smashroom]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/app/smashroom}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The shipped data with the icon's scene added, so the shot uses the real templates and materials.
cp -r data "$work/data"
cp tools/icon/IconShot.json "$work/data/scenes/"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --data "$work/data" --scene IconShot \
  --screenshot "$work/shot.png" --frames 5 --prefs "$work/prefs.sqlite3" --seed 1 >/dev/null
mkdir -p data/icons
tools/make-icon.py "$work/shot.png" data/icons/smashroom.png 256
echo "written: data/icons/smashroom.png"
