#!/usr/bin/env bash
# Makes the small, valid videos whose pictures are past the camera's size limit, for the tests of
# the camera and the video players: all black, so that each compresses to a few kilobytes.
#   huge.mp4      8192x8192, the size in the container's header
#   huge.h264     8192x8192, a bare stream: the size only in the stream's own parameters
# Needs ffmpeg (libx264). Usage: tools/make-oversized-videos.sh [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$root/tests/tracking/data/oversized}"
"$root/scripts/setup" --generators
mkdir -p "$out"

# Black pictures of SIZE for COUNT frames, at 10 frames a second, encoded to FILE.
black() {
  local size=$1 count=$2 file=$3
  ffmpeg -v error -y -f lavfi -i "color=black:s=$size:r=10" -frames:v "$count" \
    -c:v libx264 -pix_fmt yuv420p "$file"
}

black 8192x8192 2 "$out/huge.mp4"
black 8192x8192 2 "$out/huge.h264"
