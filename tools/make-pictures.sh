#!/usr/bin/env bash
# Remakes the README's pictures from the game itself: the bot of --autoplay plays the shipped
# stages in a window on SDL's offscreen driver, and each picture is taken a set number of frames
# after a line of the game's log (--screenshot-after), so it shows the same moment of play
# however fast the machine draws. Writes docs/images/how-*.png (how a stage plays, in order),
# docs/images/theme-*.png (one stage mid-smash in each colour theme) and docs/images/exit-*.png.
#   tools/make-pictures.sh [build/release/app/smashroom]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/app/smashroom}
out=docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null

# shot FILE STAGE SEED CUE FRAMES [more options]: one picture of stage record STAGE from a
# fresh start, FRAMES frames after the first log line containing CUE.
shot() {
  local file=$1 stage=$2 seed=$3 cue=$4 frames=$5
  shift 5
  "$game" --prefs "$work/prefs.sqlite3" --reset-progress --stage "$stage" --seed "$seed" \
    --screenshot-after "$cue" --frames "$frames" --screenshot "$out/$file" "$@" >"$work/log" 2>&1 || {
    echo "make-pictures: $file failed:" >&2
    tail -3 "$work/log" >&2
    exit 1
  }
  echo "written: $out/$file"
}

# The seed whose first build of stage record STAGE wears THEME (the draw does not depend on
# the machine's speed, so a quick headless run finds it).
seed_for() {
  local stage=$1 theme=$2 seed
  for seed in $(seq 1 40); do
    "$game" --headless --prefs "$work/probe.sqlite3" --reset-progress --stage "$stage" --seed "$seed" \
      --frames 100 >"$work/probe.log" 2>&1 || true
    if grep -q "Complete Create <color=$theme>Starge$stage<" "$work/probe.log"; then
      echo "$seed"
      return
    fi
  done
  echo "make-pictures: no seed up to 40 builds stage $stage in $theme" >&2
  exit 1
}

# How a stage plays: the first stage, the bot at the controls (except for the ready HUD, which
# waits for a tap nobody gives).
shot how-1-ready.png 0 1 "Complete Create" 100
shot how-2-opening.png 0 1 "plays" 60 --autoplay
shot how-3-smash.png 0 1 "in play" 62 --autoplay
shot how-4-banner.png 0 1 "cleared" 20 --autoplay
shot how-5-exit.png 0 1 "exit drops" 40 --autoplay
shot how-6-cover.png 0 1 "Starge1<" 4 --autoplay

# The exit in the stage docs: falling, and its door swinging open. The bot waits in the exit, so
# the cover starts to fall as the door opens: a few frames later it is still faint.
shot exit-drop.png 0 1 "exit drops" 22 --autoplay
shot exit-open.png 0 1 "exit opens" 9 --autoplay

# One later, larger stage per theme, mid-smash.
shot theme-blue.png 3 "$(seed_for 3 Blue)" "in play" 240 --autoplay
shot theme-yellow.png 6 "$(seed_for 6 Yellow)" "in play" 240 --autoplay
shot theme-purple.png 10 "$(seed_for 10 Purple)" "in play" 240 --autoplay
