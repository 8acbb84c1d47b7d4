#!/usr/bin/env bash
# The exit status and the message of every start-up case, run as a player or a script runs
# the program. Usage: exit-status.sh SMASHROOM_BINARY
set -uo pipefail
bin=${1:?usage: exit-status.sh SMASHROOM_BINARY}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/empty" "$tmp/broken/scenes" "$tmp/store-folder"
echo '{ "objects": [' > "$tmp/broken/scenes/Game.json"
printf 'my notes\n' > "$tmp/notes.txt"
prefs="--prefs $tmp/prefs.sqlite3"
failures=0

# expect STATUS PATTERN [LINES] -- ARGS...: the run exits with STATUS and its output matches the
# extended regular expression PATTERN; LINES, when given, is the exact number of output lines.
expect() {
  local status=$1 pattern=$2 lines=$3
  shift 4
  local out rc
  out=$(timeout 120 "$@" 2>&1)
  rc=$?
  local count
  count=$(printf '%s\n' "$out" | grep -c .)
  if [ "$rc" != "$status" ] || ! grep -Eq -- "$pattern" <<<"$out" || { [ "$lines" != "-" ] && [ "$count" != "$lines" ]; }; then
    echo "FAIL: $* -> status $rc (want $status), $count lines, output:"
    printf '%s\n' "$out" | tail -5 | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $rc  ${*:2}"
  fi
}

# Information.
expect 0 '^smashroom [0-9]+\.[0-9]+\.[0-9]+$' 1 -- "$bin" --version
expect 0 'Ctrl\+Q' - -- "$bin" --help
expect 0 'Alt\+Enter' - -- "$bin" --help
expect 0 'stops after 3600 frames' - -- "$bin" --help
expect 0 'prefs .*prefs\.sqlite3' - -- "$bin" --help
expect 0 'Exit status' - -- "$bin" --help

# Usage errors: status 2 and one line naming the problem and --help.
expect 2 'not expected: --bogus.*--help' 1 -- "$bin" --bogus
expect 2 "^smashroom: --frames: 'abc' is not a whole number" 1 -- "$bin" --headless --frames abc
expect 2 '^smashroom: --frames: 99999999999999999999 is out of range' 1 -- "$bin" --headless --frames 99999999999999999999
expect 2 '^smashroom: --frames: 0 is out of range' 1 -- "$bin" --headless --frames 0
expect 2 "^smashroom: --seed: '-1' is not a whole number.*'clock'" 1 -- "$bin" --headless --seed -1
expect 2 "^smashroom: --seed: 0 is out of range.*'clock'" 1 -- "$bin" --headless --seed 0
expect 2 '^smashroom: --stage: ' 1 -- "$bin" --headless --stage -1
expect 2 '^smashroom: --stage: 2147483648 is out of range' 1 -- "$bin" --headless --stage 2147483648
expect 2 "^smashroom: --stages: 0 is out of range: give a whole number from 1 to 2147483647" 1 -- "$bin" --headless --autoplay --stages 0
expect 2 '^smashroom: --screenshot needs a window' 1 -- "$bin" --headless --screenshot "$tmp/x.png"
expect 2 '^smashroom: --data: ' 1 -- "$bin" --headless --data "$tmp/nowhere"

# Runs that work; the summary names the seed used.
expect 0 'RUN: 2 frames, .*\(seed 18446744073709551615\)' - -- "$bin" --headless --frames 2 --seed 18446744073709551615 $prefs
expect 0 'RUN: 2 frames' - -- "$bin" --headless --frames 2 --seed clock $prefs

# Start-up failures: status 1 after a line that says why.
expect 1 "RUN: cannot start without the first scene 'Game'" - -- "$bin" --headless --frames 2 --data "$tmp/empty" $prefs
expect 1 "DATA: .*Game.json" - -- "$bin" --headless --frames 2 --data "$tmp/broken" $prefs
expect 1 "RUN: cannot start without the first scene 'Nope'" - -- "$bin" --headless --frames 2 --scene Nope $prefs
expect 1 'WINDOW: no display' - -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --frames 2 $prefs
expect 1 'RUN: cannot write the log file' 1 -- "$bin" --headless --frames 2 --log "$tmp/nowhere/game.log" $prefs

# The preferences store a user names.
expect 1 "PREFS: refusing $tmp/notes.txt: not an SQLite database" 1 -- "$bin" --headless --frames 2 --prefs "$tmp/notes.txt"
if [ "$(cat "$tmp/notes.txt")" != "my notes" ] || [ -e "$tmp/notes.txt.damaged" ]; then
  echo "FAIL: the refused text file was touched"
  failures=$((failures + 1))
fi
expect 1 "PREFS: refusing .*folder $tmp/nowhere does not exist" 1 -- "$bin" --headless --frames 2 --prefs "$tmp/nowhere/prefs.sqlite3"
[ -e "$tmp/nowhere" ] && { echo "FAIL: a folder was made for a refused store"; failures=$((failures + 1)); }
expect 0 'in memory only' - -- "$bin" --headless --frames 70 --stage 1 --prefs "$tmp/store-folder"
expect 0 'Starge1' - -- "$bin" --headless --frames 70 --stage 1 --prefs "$tmp/store-folder"

# The log file holds the run's lines, time-stamped, after what it held before.
echo "earlier" > "$tmp/game.log"
expect 0 'RUN: 2 frames' - -- "$bin" --headless --frames 2 --log "$tmp/game.log" $prefs
if [ "$(head -1 "$tmp/game.log")" != "earlier" ] ||
  ! grep -Eq '^[0-9-]{10}T[0-9:]{8}\.[0-9]{3}Z \[info\] RUN: 2 frames' "$tmp/game.log"; then
  echo "FAIL: the log file is not as written"
  failures=$((failures + 1))
fi

# Without a display a screenshot still draws, on the offscreen driver.
ASAN_OPTIONS=detect_leaks=0 expect 0 'RUN: 3 frames' - -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$bin" --frames 3 --screenshot "$tmp/shot.png" $prefs
[ -s "$tmp/shot.png" ] || { echo "FAIL: no screenshot written"; failures=$((failures + 1)); }
# A screenshot timed from a log line: the frames count from the build, not from the start.
expect 2 '^smashroom: --screenshot-after needs --screenshot' 1 -- "$bin" --headless --screenshot-after "in play"
ASAN_OPTIONS=detect_leaks=0 expect 0 'RUN: ([3-9][0-9]|[1-9][0-9]{2,}) frames' - -- env -u DISPLAY -u WAYLAND_DISPLAY \
  -u SDL_VIDEODRIVER "$bin" --screenshot-after "Complete Create" --frames 2 --screenshot "$tmp/cued.png" $prefs
[ -s "$tmp/cued.png" ] || { echo "FAIL: no screenshot written after the cue"; failures=$((failures + 1)); }

echo "$failures failed"
[ "$failures" -eq 0 ]
