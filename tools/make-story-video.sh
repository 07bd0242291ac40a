#!/usr/bin/env bash
# Makes the story "video" of the cartoon character (an animation of its faces) and the loading
# animation of the full-screen panel, as GIFs: the headless video player only needs a file to
# prepare. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup --generators
faces=assets/Personagem/Faces
convert -delay 12 -loop 0 \
  "$faces/idle.png" "$faces/falaA.png" "$faces/falaO.png" "$faces/falaE.png" \
  "$faces/falaMBP.png" "$faces/falaFV.png" "$faces/idlePisca.png" "$faces/falaTS.png" \
  -resize 128x128 +dither -colors 32 assets/Personagem/Historia.gif
frames=()
for angle in 0 45 90 135 180 225 270 315; do
  frame=$(mktemp --suffix=.png)
  convert -size 64x64 xc:white -fill none -stroke '#2e6fd9' -strokewidth 6 \
    -draw "arc 8,8 56,56 $angle,$((angle + 270))" "$frame"
  frames+=("$frame")
done
convert -delay 8 -loop 0 "${frames[@]}" +dither -colors 8 assets/Personagem/Carregando.gif
rm -f "${frames[@]}"
