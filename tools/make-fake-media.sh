#!/usr/bin/env bash
# Makes the fake camera's video and the fake microphone's sound that a headless Chromium plays
# to a page (--use-file-for-fake-video-capture, --use-file-for-fake-audio-capture):
#   cover.y4m    640x480 at 15 frames a second, 4 s: a bare table for 1 s, then the book's
#                cover (assets/Alvos/Capalivro) sliding in from the right for 1 s, then held
#                fully in view for 2 s (from frame 30 on). About 28 MB, so made at test time.
#   phrase.wav   the reference speech server's phrase "estou com dor de cabeça"
#                (tools/speech-server/fixtures) after 0.5 s of silence, 48 kHz mono 16-bit.
# Needs ffmpeg. Usage: tools/make-fake-media.sh OUT-DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${1:?usage: $0 OUT-DIR}"
mkdir -p "$out"

# The cover, 300x400, enters at x=640 at 1 s and stops at x=170 at 2 s.
ffmpeg -v error -y -f lavfi -i "color=c=0x6b5a48:s=640x480:r=15:d=4" \
  -loop 1 -r 15 -i "$root/assets/Alvos/Capalivro.png" \
  -filter_complex "[1:v]scale=300:400[cover];[0:v][cover]overlay=x='if(lt(t,1),640,if(lt(t,2),640-(t-1)*470,170))':y=40:shortest=1,format=yuv420p" \
  -frames:v 60 -r 15 -f yuv4mpegpipe "$out/cover.y4m.part"
mv "$out/cover.y4m.part" "$out/cover.y4m"

ffmpeg -v error -y -f lavfi -i "anullsrc=r=48000:cl=mono:d=0.5" \
  -i "$root/tools/speech-server/fixtures/dor-de-cabeca.wav" \
  -filter_complex "[1:a]aresample=48000[phrase];[0:a][phrase]concat=n=2:v=0:a=1" \
  -ar 48000 -ac 1 -c:a pcm_s16le "$out/phrase.wav.part.wav"
mv "$out/phrase.wav.part.wav" "$out/phrase.wav"
