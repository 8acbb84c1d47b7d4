#!/usr/bin/env bash
# Generates the game's sound clips with sox. Run from anywhere; writes into data/sounds/.
# The output is reproducible (sox -R), so regenerating leaves the committed files unchanged.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/data/sounds"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=22050

# Sound_Hit_1: a short, punchy hit. A falling low sine gives the body, a band-limited noise
# burst the crack of impact; both decay within a fifth of a second.
sox -R -n -r "$rate" -c 1 -b 16 "$work/body.wav" synth 0.18 sine 180-45 fade q 0.002 0.18 0.16
sox -R -n -r "$rate" -c 1 -b 16 "$work/crack.wav" synth 0.06 noise vol 0.5 highpass 800 lowpass 5000 fade q 0.001 0.06 0.055
sox -R -m -v 0.9 "$work/body.wav" -v 0.6 "$work/crack.wav" "$work/hit.wav"
sox -R "$work/hit.wav" -r "$rate" -c 1 -b 16 "$out/Sound_Hit_1.wav" gain -n -1

echo "wrote $out/Sound_Hit_1.wav"
