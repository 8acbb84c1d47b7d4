#!/usr/bin/env bash
# Installs the build into a fresh prefix, as a packager would, and plays the installed game
# headless from elsewhere: it must find its own installed data without --data.
# Usage: install.sh BUILD_DIR APP_ID
set -uo pipefail
build=${1:?usage: install.sh BUILD_DIR APP_ID}
id=${2:?usage: install.sh BUILD_DIR APP_ID}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
for f in bin/smashroom share/smashroom/data/scenes/Game.json share/smashroom/data/StageDatasObject.json \
  share/smashroom/data/icons/smashroom.png "share/applications/$id.desktop" \
  "share/icons/hicolor/256x256/apps/$id.png" "share/metainfo/$id.metainfo.xml"; do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
[ -e "$prefix/share/smashroom/data/test" ] && fail "the test suites' data was installed"
grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop" || fail "the desktop entry names another icon"

# Run from a folder that has nothing of the game's, with the source tree's data out of reach by name.
cd "$prefix"
help=$("$prefix/bin/smashroom" --help) || fail "--help of the installed binary"
grep -q "Defaults: data $prefix/share/smashroom/data$" <<<"$help" || fail "the installed binary does not default to its installed data"
out=$("$prefix/bin/smashroom" --headless --frames 90 --prefs "$prefix/prefs.sqlite3" --seed 3 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "the installed game exited with $rc"
grep -q "Complete Create" <<<"$out" || fail "the installed game built no stage"
if grep -q "^\[error\]" <<<"$out"; then fail "errors in the installed game's run"; grep "^\[error\]" <<<"$out" | head -5; fi

echo "$failures failed"
[ "$failures" -eq 0 ]
