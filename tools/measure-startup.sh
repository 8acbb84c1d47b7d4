#!/usr/bin/env bash
# Start-up time of the windowed game: wall time from process start to exit after the first
# drawn frame (`--frames 1`), over N runs (default 10), as on a 2-core machine (2 cores,
# 2 rasteriser threads; CORES=4,5 picks the pair, default 0,1). Prints each run and the median
# in milliseconds.
# Usage: tools/measure-startup.sh [BINARY] [RUNS]   (uses $DISPLAY when set, else offscreen)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/release/app/smashroom}"
runs="${2:-10}"
prefs="$(mktemp -d)/prefs.sqlite3"
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  LP_NUM_THREADS=2 taskset -c "${CORES:-0,1}" "$bin" --frames 1 --prefs "$prefs" >/dev/null 2>&1
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "runs (ms): ${times[*]}"
echo "median start-up to first frame and exit: ${sorted[$(( runs / 2 ))]} ms"
