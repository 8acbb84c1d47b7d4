#!/usr/bin/env bash
# Fuzzes every loader of outside data (fuzz/LoaderTargets.h) with libFuzzer, built by Debian's
# clang with AddressSanitizer and UBSan. Not part of CI: each target's inputs worth keeping go to
# fuzz/corpus/<target>/, which CI replays (ctest: <target>_fuzz_corpus).
#
#   tools/fuzz-loaders.sh [-m MINUTES] [-r RUNS] [-p PROCESSES] [TARGET...]
#
# Each target runs until RUNS inputs (default 1000000) or MINUTES (default 10), whichever comes
# first, at most PROCESSES targets at a time (default 6), seeded from fuzz/seeds/<target>/, its
# kept corpus, the shipped data files of its kind and its working corpus of earlier runs
# (build/fuzz/loaders/<target>/work). -m 0 only minimises the kept corpus again. Reported per target: inputs run, coverage
# (edges reached of those instrumented), crashes, hangs (an input over 1 s timed alone), sanitizer reports,
# out-of-memory inputs (over 2 GB) and peak memory. Every finding is copied into the kept corpus
# (finding-<kind>-<hash>) so the replay fails until it is fixed; the rest of the kept corpus is
# the fewest inputs that reach every edge the working corpus reaches. Logs and artifacts stay in build/fuzz/loaders/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes=10 runs=1000000 procs=6
while getopts "m:r:p:" opt; do
  case $opt in
    m) minutes=$OPTARG ;;
    r) runs=$OPTARG ;;
    p) procs=$OPTARG ;;
    *) sed -n '2,15p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
all=(template particles scene material stages storage project clip controller noise input prefs)
targets=("${@:-${all[@]}}")
build="$root/build/fuzz"
out="$build/loaders"
data="$root/data"

"$root/scripts/install-deps"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSMASHROOM_FUZZ=ON -DSMASHROOM_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$procs" --target "${targets[@]/%/_fuzz}"

# The shipped files a target's inputs look like.
shipped() {
  case $1 in
    template) ls "$data"/templates/*.json ;;
    particles) grep -l '"ParticleSystem"' "$data"/templates/*.json ;;
    scene) ls "$data"/scenes/*.json ;;
    material) ls "$data"/materials/*.json ;;
    stages) ls "$data"/StageDatasObject.json "$data"/test/*Stages*.json ;;
    storage) ls "$data"/ResourceStorageObject.json ;;
    project) ls "$data"/project.json ;;
    clip) grep -L -e '"states"' -e '"noise"' "$data"/anim/*.json ;;
    controller) grep -l '"states"' "$data"/anim/*.json ;;
    noise) grep -l '"noise"' "$data"/anim/*.json ;;
    *) true ;;
  esac
}

# A dictionary of the words its inputs are made of: every quoted word of the shipped files of
# its kind, JSON's own and numbers at the edges of what the readers accept.
dictionary() {
  case $1 in
    input) printf '"%s"\n' down move up key 1.5s Escape space '#' ;;
    prefs) ;;
    *)
      printf '"%s"\n' '{' '}' '[' ']' ':' ',' true false null 1e400 -1 0.0 1e-30 1e30 2147483648 -2147483649 \
        NaN Infinity '\"\"'
      shipped "$1" | xargs -r cat | grep -oE '"[A-Za-z_#@][A-Za-z0-9_ ./#@-]{0,40}"' | sort -u | sed 's/"/\\"/g; s/.*/"&"/' ;;
  esac
}

run_one() {
  local t=$1 dir="$out/$1"
  # The working corpus of earlier runs stays in build/; the kept one and the seeds join it.
  rm -rf "$dir/artifacts" "$dir/min" "$dir"/warm-* && mkdir -p "$dir/work" "$dir/artifacts" "$root/fuzz/corpus/$t"
  find "$root/fuzz/seeds/$t" "$root/fuzz/corpus/$t" -type f -exec cp {} "$dir/work/" \; 2>/dev/null || true
  shipped "$t" | xargs -r cp -t "$dir/work/"
  [ "$minutes" -gt 0 ] || { : >"$dir/log"; keep "$t"; return; }
  # Inputs over 1 s are written as slow units (timed again below); one over 10 s stops the run.
  # Leak checks are off: assets stay for their engine's life by design; the replay under the
  # dev build checks leaks at exit.
  local dict=()
  dictionary "$t" >"$dir/dict"
  [ -s "$dir/dict" ] && dict=(-dict="$dir/dict")
  (cd "$dir" && /usr/bin/time -f "%M" -o "$dir/rss-kb" "$build/fuzz/${t}_fuzz" -runs="$runs" "${dict[@]}" \
    -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 -report_slow_units=1 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/work" >"$dir/log" 2>&1) || true
  # An input slower than 1 s is timed again alone, after itself once: the first input of a
  # fresh engine also pays for the engine and, for some targets, the game scene it starts.
  for f in "$dir"/artifacts/slow-unit-*; do
    [ -f "$f" ] || continue
    ms=$("$build/fuzz/${t}_fuzz" -detect_leaks=0 "$f" "$f" 2>&1 | awk '/^Executed/ {ms = $(NF - 1)} END {print ms + 0}')
    if [ "$ms" -gt 1000 ]; then mv "$f" "$dir/artifacts/hang-${f##*slow-unit-}"; else mv "$f" "$dir/warm-$(basename "$f")-${ms}ms"; fi
  done
  for f in "$dir"/artifacts/*; do
    [ -f "$f" ] && cp "$f" "$root/fuzz/corpus/$t/finding-$(basename "$f")"
  done
  keep "$t"
}

# The kept corpus: the fewest inputs of the working corpus that reach every edge it reaches
# (counters left out, so CI replays it in seconds).
keep() {
  local t=$1 dir="$out/$1" fresh="$out/$1/min"
  mkdir -p "$fresh"
  "$build/fuzz/${t}_fuzz" -set_cover_merge=1 -use_counters=0 -detect_leaks=0 -timeout=10 "$fresh" "$dir/work" \
    >"$dir/merge.log" 2>&1 || true
  if [ -n "$(ls "$fresh")" ]; then
    find "$root/fuzz/corpus/$t" -type f ! -name 'finding-*' -delete
    cp "$fresh"/* "$root/fuzz/corpus/$t/"
  fi
}
# The targets' scratch data folders in memory when possible: the store's durable writes would
# otherwise wait for the disk on every input.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
export -f run_one shipped keep dictionary
export root build out data runs minutes

printf '%s\n' "${targets[@]}" | xargs -P "$procs" -I{} bash -c 'run_one {}'

[ "$minutes" -gt 0 ] || exit 0
printf '%-11s %9s %8s %7s %6s %6s %9s %5s %8s\n' target inputs edges of crashes hangs sanitizer oom peak-MB
fail=0
for t in "${targets[@]}"; do
  log="$out/$t/log"
  inputs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -1)
  edges=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | awk '{print $2}')
  total=$(grep -oE 'Loaded [0-9]+ modules +\([0-9]+ inline 8-bit counters\)' "$log" | grep -oE '\([0-9]+' | tr -d '(' | head -1)
  crashes=$(find "$out/$t/artifacts" -name 'crash-*' | wc -l)
  hangs=$(find "$out/$t/artifacts" -name 'timeout-*' -o -name 'hang-*' | wc -l)
  ooms=$(find "$out/$t/artifacts" -name 'oom-*' | wc -l)
  reports=$(grep -cE 'ERROR: (Address|UndefinedBehavior|Leak)Sanitizer|runtime error:' "$log" || true)
  peak=$(( $(tail -1 "$out/$t/rss-kb" 2>/dev/null || echo 0) / 1024 ))
  printf '%-11s %9s %8s %7s %6s %6s %9s %5s %8s\n' "$t" "${inputs:-?}" "${edges:-?}" "${total:-?}" \
    "$crashes" "$hangs" "$reports" "$ooms" "$peak"
  [ $((crashes + hangs + ooms + reports)) -eq 0 ] || fail=1
done
echo "logs and artifacts: $out/<target>/; findings were copied into fuzz/corpus/<target>/finding-*"
exit $fail
