#!/usr/bin/env bash
# The browser tests' camera: a y4m video (Chromium's fake capture file) of a printed cover
# sliding in from the left edge of the frame onto a plain table-coloured background, then held
# still in the middle. Chromium plays the file in a loop, so the hold is long: the cover is
# found well before it slides out again.
# Writes OUT.y4m, and OUT.y4m.json with when (which frame) the cover is first fully in view.
# Usage: tools/make-fake-camera.sh OUT.y4m [COVER.png]   (default: assets/Alvos/Capalivro.png)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: tools/make-fake-camera.sh OUT.y4m [COVER.png]}
cover=${2:-$root/assets/Alvos/Capalivro.png}
width=640 height=480 rate=15
# Frames sliding in, then frames held.
slide=15 hold=135
# The cover takes most of the frame's height, as a book held in front of a phone does.
cover_height=400

# Its left edge moves from just outside the frame to where the cover is centred.
command -v ffmpeg >/dev/null || { echo "make-fake-camera.sh: no ffmpeg (scripts/setup)" >&2; exit 1; }
frames=$((slide + hold))
tmp="$out.tmp.y4m"
ffmpeg -v error -y -f lavfi -i "color=c=0x8a8275:s=${width}x${height}:r=$rate" -i "$cover" \
  -filter_complex "[1:v]scale=-2:$cover_height[c];[0:v][c]overlay=\
x='if(lt(n,$slide),-w+(($width+w)/2)*n/$slide,($width-w)/2)':y=($height-h)/2:eval=frame,\
format=yuv420p" -frames:v "$frames" -f yuv4mpegpipe "$tmp"
mv "$tmp" "$out"
# The first frame whose left edge, -w + ((W+w)/2)n/slide, is at or right of the frame's.
cover_width=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 \
  "$cover" | awk -F, -v h=$cover_height '{ w = int(h * $1 / $2); print w + w % 2 }')
in_view=$(awk -v s=$slide -v w="$cover_width" -v W=$width \
  'BEGIN { n = 2 * s * w / (W + w); print (n == int(n)) ? n : int(n) + 1 }')
printf '{"fps": %d, "frames": %d, "fullyInView": %d, "width": %d, "height": %d}\n' \
  "$rate" "$frames" "$in_view" "$width" "$height" >"$out.json"
