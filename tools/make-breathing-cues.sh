#!/usr/bin/env bash
# Makes the two sound cues of the breathing exercise: a soft rising chime for breathing in
# (Relaxamento/Inspira) and a falling one for breathing out (Relaxamento/Expira), 48 kHz mono
# 16-bit WAV, under assets/ by resource path. Needs sox. Usage: tools/make-breathing-cues.sh [assets-dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
assets="${1:-$root/assets}"
"$root/scripts/setup" --generators
mkdir -p "$assets/Relaxamento"

# A 0.7 s sine sweep with a soft attack and a long fade, quiet enough not to startle; no dither,
# so that the files come out the same on every run.
cue() {
  local name=$1 from=$2 to=$3
  sox -D -n -r 48000 -c 1 -b 16 "$assets/Relaxamento/$name.wav" \
    synth 0.7 sine "$from-$to" fade q 0.05 0.7 0.45 vol 0.4
}

cue Inspira 392 587
cue Expira 587 392
