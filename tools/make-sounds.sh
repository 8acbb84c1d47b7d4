#!/usr/bin/env bash
# Generates the game's sound clips with sox. Run from anywhere; writes into data/sounds/.
# The output is reproducible (sox -R: fixed noise seed; -D: no dither), so regenerating leaves the
# committed files unchanged. Everything is made here from tones and noise; nothing is sampled.
#
#   Sound_Hit_1      every accepted weapon hit (played at pitch 1): a thump, a knock and a crack
#   Sound_Break      a counted break: a crash of noise over a low body, debris ticking after it
#   Sound_StageClear the banner's sting: a rising major arpeggio with a bright top
#   Sound_ExitLand   the exit landing on the floor: a deep thud with a little dust
#   Bgm_Loop         light music for the game scene, 4 bars at 120 bpm that loop seamlessly
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/data/sounds"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=22050
fmt=(-r "$rate" -c 1 -b 16)

# syn FILE ARGS...: a mono clip of the shared format from sox's synthesiser and effects.
syn() {
  local file=$1
  shift
  sox -R -D -n "${fmt[@]}" "$work/$file" "$@"
}

# mix OUT IN...: the inputs summed (sox -m), each at the volume given before it ("-v 0.5 a.wav"),
# all taken down by a third so the sum never clips (finish normalises it again).
mix() {
  local target=$1
  shift
  local args=()
  while [ $# -gt 0 ]; do
    if [ "$1" = "-v" ]; then
      args+=(-v "$(awk -v v="$2" 'BEGIN { print v / 3 }')")
      shift 2
    else
      args+=("$1")
      shift
    fi
  done
  sox -R -D -m "${args[@]}" "${fmt[@]}" "$work/$target"
}

# finish NAME FILE [EFFECTS...]: normalised to -1 dBFS and written to data/sounds/NAME.wav.
finish() {
  local name=$1 file=$2
  shift 2
  sox -R -D "$work/$file" "${fmt[@]}" "$out/$name.wav" "$@" gain -n -1
  echo "wrote $out/$name.wav"
}

# ---- Sound_Hit_1: short and punchy, three layers that all stop within 0.16 s ---------------
syn hit_body.wav synth 0.16 sine 190-48 fade q 0.001 0.16 0.14
syn hit_knock.wav synth 0.07 triangle 620-260 fade q 0.001 0.07 0.06
syn hit_crack.wav synth 0.04 noise vol 0.5 highpass 1500 lowpass 7000 fade q 0.0005 0.04 0.035
mix hit.wav -v 1.0 "$work/hit_body.wav" -v 0.45 "$work/hit_knock.wav" -v 0.5 "$work/hit_crack.wav"
finish Sound_Hit_1 hit.wav

# ---- Sound_Break: a crash with a tail of debris --------------------------------------------
syn brk_crash.wav synth 0.45 noise vol 0.5 lowpass 4500 highpass 250 fade q 0.002 0.45 0.42
syn brk_body.wav synth 0.3 sine 120-40 fade q 0.002 0.3 0.27
syn brk_tick1.wav synth 0.03 noise vol 0.5 highpass 2500 fade q 0.001 0.03 0.025 pad 0.12
syn brk_tick2.wav synth 0.025 noise vol 0.5 highpass 3000 fade q 0.001 0.025 0.02 pad 0.21
syn brk_tick3.wav synth 0.02 noise vol 0.5 highpass 3500 fade q 0.001 0.02 0.018 pad 0.29
mix brk.wav -v 0.8 "$work/brk_crash.wav" -v 0.9 "$work/brk_body.wav" -v 0.35 "$work/brk_tick1.wav" \
  -v 0.3 "$work/brk_tick2.wav" -v 0.25 "$work/brk_tick3.wav"
finish Sound_Break brk.wav

# ---- Sound_StageClear: C5 E5 G5 C6, the last note held with a fifth above it ---------------
notes=(3 7 10)
parts=()
for i in "${!notes[@]}"; do
  syn "clr$i.wav" synth 0.09 square "%${notes[$i]}" vol 0.5 fade q 0.003 0.09 0.03
  parts+=("$work/clr$i.wav")
done
syn clr_top.wav synth 0.55 square %15 vol 0.5 fade q 0.003 0.55 0.45
syn clr_fifth.wav synth 0.55 sine %22 vol 0.4 fade q 0.003 0.55 0.45
mix clr_end.wav -v 1 "$work/clr_top.wav" -v 0.6 "$work/clr_fifth.wav"
sox -R -D "${parts[@]}" "$work/clr_end.wav" "${fmt[@]}" "$work/clr_run.wav"
syn clr_sparkle.wav synth 0.8 noise vol 0.15 highpass 6000 fade q 0.2 0.8 0.5
mix clr.wav -v 1 "$work/clr_run.wav" -v 0.5 "$work/clr_sparkle.wav"
finish Sound_StageClear clr.wav lowpass 6000 reverb 20

# ---- Sound_ExitLand: a deep thud ------------------------------------------------------------
syn land_body.wav synth 0.35 sine 85-35 fade q 0.002 0.35 0.3
syn land_dust.wav synth 0.25 noise vol 0.5 lowpass 900 fade q 0.004 0.25 0.22
mix land.wav -v 1 "$work/land_body.wav" -v 0.4 "$work/land_dust.wav"
finish Sound_ExitLand land.wav

# ---- Bgm_Loop: plucked bass and melody over a soft pad, C G Am F ---------------------------
# Notes are semitones from A4 (sox's %n); "-" is a rest. Eighth notes at 120 bpm: 0.25 s.
step=0.25
# track NAME VOICE VOLUME NOTES...: one file of eighth-note slots, each note decaying in its slot.
track() {
  local name=$1 voice=$2 vol=$3
  shift 3
  local files=() i=0
  for n in "$@"; do
    if [ "$n" = "-" ]; then
      syn "${name}_$i.wav" trim 0 "$step"
    else
      syn "${name}_$i.wav" synth "$step" "$voice" "%$n" vol "$vol" fade q 0.005 "$step" 0.2
    fi
    files+=("$work/${name}_$i.wav")
    i=$((i + 1))
  done
  sox -R -D "${files[@]}" "${fmt[@]}" "$work/$name.wav"
}
#            C bar                   G bar                    A minor bar              F bar
track bass pluck 0.9 \
  -33 - -33 -21 -33 - -26 - \
  -38 - -38 -26 -38 - -31 - \
  -36 - -36 -24 -36 - -29 - \
  -40 - -40 -28 -40 - -33 -
track melody pluck 0.55 \
  7 - 10 12 15 - 12 10 \
  5 - 7 10 14 - 10 - \
  12 - 10 7 5 - 7 10 \
  3 - 5 7 8 7 5 -
# The pad: one soft chord a bar, fading in and out so the bar lines never click.
pads=()
chords=("-9 -5 -2" "-14 -10 -7" "-12 -9 -5" "-16 -12 -9")
for i in "${!chords[@]}"; do
  voices=()
  for n in ${chords[$i]}; do voices+=(sine "%$n"); done
  sox -R -D -n -r "$rate" -c 3 -b 16 "$work/pad3_$i.wav" synth 2 "${voices[@]}"
  sox -R -D "$work/pad3_$i.wav" "${fmt[@]}" "$work/pad_$i.wav" remix - vol 0.25 fade t 0.3 2 0.5
  pads+=("$work/pad_$i.wav")
done
sox -R -D "${pads[@]}" "${fmt[@]}" "$work/pad.wav"
# A soft hi-hat on every off-beat.
hats=()
for i in $(seq 0 31); do
  if [ $((i % 2)) = 1 ]; then
    syn "hat_$i.wav" synth 0.03 noise vol 0.12 highpass 7000 fade q 0.001 0.03 0.025 pad 0 0.22
  else
    syn "hat_$i.wav" trim 0 "$step"
  fi
  hats+=("$work/hat_$i.wav")
done
sox -R -D "${hats[@]}" "${fmt[@]}" "$work/hats.wav"
mix bgm.wav -v 0.8 "$work/bass.wav" -v 0.7 "$work/melody.wav" -v 0.6 "$work/pad.wav" -v 0.6 "$work/hats.wav"
# Music sits under the effects: normalised lower than they are.
sox -R -D "$work/bgm.wav" "${fmt[@]}" "$out/Bgm_Loop.wav" lowpass 5000 gain -n -7
echo "wrote $out/Bgm_Loop.wav"
