#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo, checked by the tools desktops and software
# centres use. Exits 77 (skipped) when neither tool is installed (scripts/install-deps installs both).
# Usage: validate-desktop-files.sh DESKTOP_FILE METAINFO_FILE VERSION
set -uo pipefail
desktop=${1:?} metainfo=${2:?} version=${3:?}
ran=0 failures=0
if command -v desktop-file-validate >/dev/null; then
  ran=1
  desktop-file-validate "$desktop" || failures=$((failures + 1))
fi
if command -v appstream-util >/dev/null; then
  ran=1
  appstream-util validate-relax --nonet "$metainfo" || failures=$((failures + 1))
fi
[ "$ran" -eq 1 ] || { echo "neither desktop-file-validate nor appstream-util is installed: skipped"; exit 77; }
grep -q "<release version=\"$version\"" "$metainfo" || { echo "FAIL: the metainfo's release is not $version"; failures=$((failures + 1)); }
echo "$failures failed"
[ "$failures" -eq 0 ]
