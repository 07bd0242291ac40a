#!/usr/bin/env bash
# Draws the web app's icons for its manifest (frontends/web-page/static/icons/) from the main
# menu's measurements picture (assets/Menu/Medidas.png): 192 and 512 pixels as the picture is,
# and a maskable 512 whose picture sits inside the middle 80 % that every mask keeps, on its
# own colour to the edges. Needs ImageMagick (convert).
# Usage: tools/make-web-icons.sh [assets-dir] [out-dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
assets="${1:-$root/assets}"
out="${2:-$root/frontends/web-page/static/icons}"

"$root/scripts/setup" --generators

picture="$assets/Menu/Medidas.png"
# Keeps the files byte-identical between runs: no time stamps in the PNG chunks.
png_opts=(-depth 8 -strip -define png:exclude-chunks=date,time)
mkdir -p "$out"

for size in 192 512; do
  convert "$picture" -filter Lanczos -resize "${size}x${size}" "${png_opts[@]}" \
    "$out/icon-$size.png"
done
# The picture's square is drawn 4 pixels in from its edges: its colour there fills the rest.
colour=$(convert "$picture" -format "%[pixel:p{64,8}]" info:)
convert -size 512x512 "xc:$colour" \( "$picture" -filter Lanczos -resize 384x384 \) \
  -gravity center -composite "${png_opts[@]}" "$out/icon-maskable-512.png"
