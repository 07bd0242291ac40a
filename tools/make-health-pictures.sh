#!/usr/bin/env bash
# Draws the health tools' illustrations: one per measurement kind (Medidas/), water and coffee
# (AguaCafe/), and the BMI gauge with its needle (IMC/). Writes them under assets/ by resource
# path. Needs ImageMagick (convert), the DejaVu fonts and python3. Usage: tools/make-health-pictures.sh [assets-dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
assets="${1:-$root/assets}"
font=DejaVu-Sans-Bold

"$root/scripts/setup" --generators
grep -q "Font: $font$" <<<"$(convert -list font)" || { echo "missing font $font (fonts-dejavu-core)" >&2; exit 1; }

# Keeps the files byte-identical between runs: no time stamps in the PNG chunks.
png_opts=(-depth 8 -strip -define png:exclude-chunks=date,time)
mkdir -p "$assets/Medidas" "$assets/AguaCafe" "$assets/IMC"

# A round badge of one colour with a symbol drawn on it and a caption below.
badge() {
  local out=$1 colour=$2 caption=$3
  shift 3
  convert -size 256x256 xc:none -fill "$colour" -draw "roundrectangle 8,8 248,248 36,36" \
    "$@" -font "$font" -pointsize 26 -fill white -gravity south -annotate +0+18 "$caption" \
    "${png_opts[@]}" "$out"
}

heart=(-fill white -draw "circle 100,100 100,136" -draw "circle 156,100 156,136"
  -draw "polygon 66,114 190,114 128,186")
badge "$assets/Medidas/Pressao.png" "#c0392b" "Pressão" "${heart[@]}" \
  -stroke "#c0392b" -strokewidth 6 -fill none -draw "polyline 84,128 108,128 118,104 134,152 146,128 172,128"
badge "$assets/Medidas/Batimentos.png" "#e74c3c" "Batimentos" "${heart[@]}"
badge "$assets/Medidas/Glicose.png" "#8e44ad" "Glicose" \
  -fill white -draw "path 'M 128,44 C 168,104 184,124 184,148 A 56,56 0 0 1 72,148 C 72,124 88,104 128,44 Z'"
badge "$assets/Medidas/Peso.png" "#2980b9" "Peso" \
  -fill white -draw "roundrectangle 60,56 196,180 20,20" -fill "#2980b9" -draw "circle 128,104 128,136" \
  -stroke white -strokewidth 5 -draw "line 128,104 144,84"
badge "$assets/AguaCafe/Agua.png" "#3498db" "Água" \
  -fill white -draw "polygon 80,52 176,52 164,184 92,184" -fill "#3498db" -draw "polygon 88,100 168,100 160,176 96,176"
badge "$assets/AguaCafe/Cafe.png" "#6f4e37" "Café" \
  -fill white -draw "roundrectangle 68,80 168,180 14,14" -fill none -stroke white -strokewidth 12 \
  -draw "arc 148,100 200,156 -90,90"

# The gauge: a half ring in four bands at 3.6 degrees per index unit (0 at the left, 50 at the
# right): below 18.5 blue, up to 25 green, up to 30 magenta, above red.
# Each band is drawn as a polygon along its outer and inner edges.
sector() {
  python3 -c 'import math, sys
a, b = float(sys.argv[1]), float(sys.argv[2])
steps = [a + (b - a) * i / 24 for i in range(25)]
pts = [(256 + r * math.cos(math.radians(t)), 256 + r * math.sin(math.radians(t)))
       for r, ts in ((246, steps), (176, steps[::-1])) for t in ts]
print(" ".join("%.1f,%.1f" % p for p in pts))' "$1" "$2"
}
gauge=(-size 512x280 xc:none -stroke none)
for band in "180 246.6 #2e6fd9" "246.6 270 #27ae60" "270 288 #c43bc4" "288 360 #d63031"; do
  read -r from to colour <<<"$band"
  gauge+=(-fill "$colour" -draw "polygon $(sector "$from" "$to")")
done
convert "${gauge[@]}" -font "$font" -pointsize 22 -fill black \
  -annotate +20+276 0 -annotate +466+276 50 "${png_opts[@]}" "$assets/IMC/Medidor.png"
# The needle points right at rotation 0 and turns about its left end.
convert -size 220x24 xc:none -fill "#2d3436" -draw "polygon 0,4 210,12 0,20" -draw "circle 10,12 10,24" \
  "${png_opts[@]}" "$assets/IMC/Seta.png"
