#!/usr/bin/env bash
# Draws the breathing exercise's image (Relaxamento/Circulo): a calm blue disc with a lighter
# ring, on a transparent square, under assets/ by resource path. Needs ImageMagick (convert).
# Usage: tools/make-breathing-picture.sh [assets-dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
assets="${1:-$root/assets}"
"$root/scripts/setup" --generators
mkdir -p "$assets/Relaxamento"

# No time stamps in the PNG chunks, so that the file is the same on every run.
convert -size 256x256 xc:none \
  -fill "#9fd3e8" -draw "circle 128,128 128,8" \
  -fill "#4a9cc7" -draw "circle 128,128 128,28" \
  -depth 8 -strip -define png:exclude-chunks=date,time "$assets/Relaxamento/Circulo.png"
