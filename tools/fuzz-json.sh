#!/usr/bin/env bash
# Fuzzes the readers of the game's JSON data (parser, templates, data assets, animation
# files) with libFuzzer, built by Debian's clang with AddressSanitizer and UBSan. Not part of
# CI: what it finds is kept in fuzz/corpus/json, which CI replays (ctest: json_fuzz_corpus).
#
#   tools/fuzz-json.sh [RUNS]      # default 1000000 inputs
#
# Crashes land in build/fuzz/crashes/ (crash-<hash>); replay one with
#   build/fuzz/fuzz/json_fuzz build/fuzz/crashes/crash-...
# Other targets (fuzz/CMakeLists.txt, smashroom_fuzz_target) build and run the same way.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-1000000}"
build="$root/build/fuzz"
"$root/scripts/install-deps" --fuzz

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSMASHROOM_FUZZ=ON -DSMASHROOM_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target json_fuzz -j4

# The working corpus starts from the kept one, the hand-written seeds (one per known fault)
# and every JSON file the game ships.
kept="$root/fuzz/corpus/json"
work="$build/corpus"
rm -rf "$work" "$build/crashes"
mkdir -p "$work" "$build/crashes" "$kept"
cp "$root"/fuzz/seeds/json/* "$work"/
find "$kept" -type f -exec cp {} "$work"/ \;
find "$root/data" -name '*.json' -exec cp {} "$work"/ \;

# Four workers share the corpus, each running a quarter of the inputs. Leak checks are off
# (assets stay for their engine's life by design); the replay under the dev build checks leaks.
jobs=4
cd "$build"
rm -f fuzz-*.log
./fuzz/json_fuzz -jobs=$jobs -workers=$jobs -runs=$((runs / jobs)) -max_len=4096 -detect_leaks=0 -timeout=10 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/crashes/" "$work" >/dev/null 2>&1 || true
cat fuzz-*.log | grep -E "^(==[0-9]+==ERROR|SUMMARY)" || true
total=$(cat fuzz-*.log | awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}')
crashes=$(ls "$build/crashes" | wc -l)

# The kept corpus becomes the smallest set of inputs that covers all the fuzzer reached.
fresh="$build/corpus-min"
rm -rf "$fresh" && mkdir -p "$fresh"
./fuzz/json_fuzz -merge=1 -detect_leaks=0 "$fresh" "$work" >/dev/null 2>&1
rm -rf "$kept" && mv "$fresh" "$kept"
echo "fuzz-json: $total inputs run, $crashes crashes (build/fuzz/crashes); corpus: $(ls "$kept" | wc -l) files"
[ "$crashes" -eq 0 ]
