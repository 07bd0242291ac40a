#!/usr/bin/env bash
# Draws the main menu's group icons (Menu/): a white symbol on a rounded square of the group's
# colour. Writes them under assets/ by resource path. Needs ImageMagick (convert).
# Usage: tools/make-menu-icons.sh [assets-dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
assets="${1:-$root/assets}"

"$root/scripts/setup" --generators

# Keeps the files byte-identical between runs: no time stamps in the PNG chunks.
png_opts=(-depth 8 -strip -define png:exclude-chunks=date,time)
mkdir -p "$assets/Menu"

icon() {
  local out=$1 colour=$2
  shift 2
  convert -size 128x128 xc:none -fill "$colour" -draw "roundrectangle 4,4 124,124 28,28" \
    -fill white -stroke none "$@" "${png_opts[@]}" "$assets/Menu/$out.png"
}

# A camera: body, viewfinder and lens.
icon Camera "#16a085" -draw "roundrectangle 20,40 108,100 12,12" -draw "rectangle 44,30 70,42" \
  -fill "#16a085" -draw "circle 64,70 64,88" -fill white -draw "circle 64,70 64,80"
# A heart with a pulse line.
icon Medidas "#c0392b" -draw "circle 48,52 48,72" -draw "circle 80,52 80,72" \
  -draw "polygon 30,60 98,60 64,104" -stroke "#c0392b" -strokewidth 5 -fill none \
  -draw "polyline 36,66 52,66 58,52 68,80 74,66 92,66"
# A health cross.
icon Ferramentas "#2980b9" -draw "rectangle 52,24 76,104" -draw "rectangle 24,52 104,76"
# A speech bubble.
icon Atendimento "#8e44ad" -draw "roundrectangle 20,26 108,86 18,18" -draw "polygon 40,80 60,80 36,104"
# An open book.
icon Livros "#d35400" -draw "polygon 18,36 62,44 62,100 18,92" -draw "polygon 66,44 110,36 110,92 66,100"
# A globe.
icon Links "#2c3e50" -fill none -stroke white -strokewidth 6 -draw "circle 64,64 64,104" \
  -draw "ellipse 64,64 16,40 0,360" -draw "line 24,64 104,64"
# Three dots: more of the app.
icon Mais "#7f8c8d" -draw "circle 36,64 36,75" -draw "circle 64,64 64,75" -draw "circle 92,64 92,75"
