#!/usr/bin/env bash
# Makes the cartoon character's story video (540x960, H.264, no sound track) from its faces and
# the story's narration, and the loading animation of the full-screen panel. The video follows
# the recorded narration: one scene per sentence of the story's text in
# tools/book-content/personagem.json, timed by that sentence's share of the speech, and the face
# opens its mouth as loud as the narration is at each picture. The app plays the narration beside
# the video, so run tools/make-book-audio.sh first when the text changes.
# Needs ImageMagick, ffmpeg, espeak-ng, sox and the system python3 with numpy and PIL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup --generators

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

narration=assets/Personagem/Historia.mp3
video=assets/Personagem/Historia.mp4
fps=12

# The sentences of the story, one a line.
python3 - tools/book-content/personagem.json >"$work/sentences.txt" <<'EOF'
import json
import re
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    falas = {fala["nome"]: fala["texto"] for fala in json.load(f)["falas"]}
for sentence in re.split(r"(?<=[.!?])\s+", falas["Historia"].strip()):
    print(sentence)
EOF

# Each sentence spoken alone, as make-book-audio.sh speaks the whole text, gives its share.
n=0
while IFS= read -r sentence; do
  espeak-ng -v pt-br -s 155 -w "$work/sentence.wav" -- "$sentence"
  soxi -D "$work/sentence.wav" >>"$work/shares.txt"
  n=$((n + 1))
done <"$work/sentences.txt"

ffmpeg -v error -i "$narration" -ac 1 -ar 48000 -f s16le "$work/narration.raw"

/usr/bin/python3 - "$work" assets/Personagem/Faces "$fps" <<'EOF' |
import pathlib
import sys
import textwrap

import numpy as np
from PIL import Image, ImageDraw, ImageFont

work, faces, fps = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), int(sys.argv[3])
W, H = 540, 960
sentences = (work / "sentences.txt").read_text(encoding="utf-8").splitlines()
shares = [float(s) for s in (work / "shares.txt").read_text().split()]
samples = np.fromfile(work / "narration.raw", dtype="<i2").astype(np.float32) / 32768
rate = 48000
seconds = len(samples) / rate
frames = int(np.ceil(seconds * fps))

font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
caption_font = ImageFont.truetype(font, 28)
title_font = ImageFont.truetype(bold, 34)


def sky(d, top, bottom):
    for y in range(420):
        t = y / 419
        d.line([(0, y), (W, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))


def garden(d):
    sky(d, (120, 190, 250), (200, 235, 255))
    d.ellipse([400, 40, 500, 140], fill=(255, 210, 60))
    d.rectangle([0, 330, W, 420], fill=(110, 190, 90))
    d.rectangle([70, 200, 100, 340], fill=(130, 90, 50))
    d.ellipse([20, 110, 150, 240], fill=(60, 150, 70))
    d.ellipse([260, 300, 320, 360], fill=(230, 70, 60))


def hand(d, x, y):
    skin = (245, 200, 160)
    d.rounded_rectangle([x, y + 70, x + 130, y + 190], 40, fill=skin)
    for i in range(4):
        d.rounded_rectangle([x + 4 + 32 * i, y + 10 * abs(i - 1.5), x + 30 + 32 * i, y + 110], 13,
                            fill=skin)
    d.rounded_rectangle([x + 110, y + 100, x + 175, y + 128], 14, fill=skin)


def snack(d):
    sky(d, (250, 235, 210), (240, 220, 190))
    d.rectangle([40, 260, 500, 300], fill=(150, 100, 60))
    d.rectangle([80, 300, 110, 420], fill=(130, 85, 50))
    d.rectangle([430, 300, 460, 420], fill=(130, 85, 50))
    d.ellipse([160, 225, 380, 275], fill=(255, 255, 255), outline=(200, 200, 200), width=3)
    d.rounded_rectangle([210, 215, 330, 250], 12, fill=(230, 180, 100))
    hand(d, 60, 60)
    for x, y in [(90, 150), (140, 170), (110, 200), (150, 120)]:
        d.ellipse([x, y, x + 18, y + 14], fill=(120, 80, 40))


def night(d):
    sky(d, (20, 30, 80), (60, 60, 130))
    d.ellipse([380, 50, 470, 140], fill=(250, 245, 200))
    d.ellipse([405, 40, 495, 130], fill=(25, 35, 85))
    for x, y in [(60, 60), (150, 120), (250, 50), (320, 170), (90, 250), (470, 260)]:
        d.regular_polygon((x, y, 10), 4, fill=(255, 255, 220))
    d.rectangle([0, 350, W, 420], fill=(40, 50, 70))


def microbes(d):
    sky(d, (225, 245, 230), (200, 230, 210))
    hand(d, 150, 50)
    for x, y, r in [(190, 110, 24), (250, 170, 20), (205, 250, 28), (270, 80, 16)]:
        d.ellipse([x - r, y - r, x + r, y + r], fill=(90, 180, 70), outline=(40, 110, 40), width=3)
        d.ellipse([x - r // 3 - 4, y - 6, x - r // 3 + 4, y + 2], fill=(0, 0, 0))
        d.ellipse([x + r // 3 - 4, y - 6, x + r // 3 + 4, y + 2], fill=(0, 0, 0))


def washing(d):
    sky(d, (210, 235, 255), (180, 220, 250))
    for x, y in [(120, 80), (200, 150), (90, 220), (170, 300)]:
        d.polygon([(x, y - 40), (x - 22, y), (x + 22, y)], fill=(60, 140, 230))
        d.ellipse([x - 22, y - 20, x + 22, y + 24], fill=(60, 140, 230))
    d.rounded_rectangle([300, 250, 470, 340], 25, fill=(240, 150, 190))
    for x, y, r in [(320, 200, 25), (380, 150, 35), (450, 200, 20), (420, 90, 15)]:
        d.ellipse([x - r, y - r, x + r, y + r], outline=(255, 255, 255), width=4)


def playing(d):
    garden(d)
    colours = [(230, 70, 60), (250, 200, 40), (60, 150, 230), (150, 90, 200)]
    for i in range(24):
        x, y = (i * 97) % W, (i * 53) % 300 + 20
        d.rectangle([x, y, x + 12, y + 18], fill=colours[i % 4])


scenes = [garden, snack, night, microbes, washing, playing]
if len(scenes) != len(sentences):
    sys.exit(f"the story has {len(sentences)} sentences and the video {len(scenes)} scenes")


def backdrop(scene, sentence):
    picture = Image.new("RGB", (W, H), (255, 250, 240))
    d = ImageDraw.Draw(picture)
    scene(d)
    d.text((W // 2, 450), "Pedro e as mãos limpas", font=title_font, fill=(40, 60, 120),
           anchor="mt")
    d.rounded_rectangle([20, 700, W - 20, H - 20], 24, fill=(255, 255, 255),
                        outline=(46, 111, 217), width=4)
    lines = textwrap.wrap(sentence, 28)
    if len(lines) > 6:
        sys.exit(f"too long for the caption: {sentence}")
    top = 700 + (240 - 38 * len(lines)) // 2
    for i, line in enumerate(lines):
        d.text((W // 2, top + 38 * i), line, font=caption_font, fill=(30, 30, 30), anchor="mt")
    return picture


face_names = ["idle", "idlePisca", "falaMBP", "falaE", "falaO", "falaA"]
face = {n: Image.open(faces / f"{n}.png").convert("RGBA").resize((200, 200)) for n in face_names}
backdrops = [backdrop(s, t) for s, t in zip(scenes, sentences)]

# Scene i starts at its sentence's share of the narration.
starts = np.cumsum([0] + shares[:-1]) / sum(shares) * seconds
loudness = []
for i in range(frames):
    chunk = samples[int(i * rate / fps):int((i + 1) * rate / fps)]
    loudness.append(float(np.sqrt(np.mean(chunk**2))) if len(chunk) else 0.0)
loudest = max(loudness) or 1

for i in range(frames):
    t = i / fps
    scene = int(np.searchsorted(starts, t, side="right")) - 1
    level = loudness[i] / loudest
    if level < 0.08:
        # A blink every 3 s, never on the first picture.
        name = "idlePisca" if i % (3 * fps) >= 3 * fps - 2 else "idle"
    else:
        name = face_names[2 + min(3, int(level * 4))]
    picture = backdrops[scene].copy()
    picture.paste(face[name], ((W - 200) // 2, 495), face[name])
    sys.stdout.buffer.write(picture.tobytes())
EOF
  ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 540x960 -r "$fps" -i - \
    -c:v libx264 -preset slow -crf 30 -tune animation -pix_fmt yuv420p -movflags +faststart \
    "$video"

frames=()
for angle in 0 45 90 135 180 225 270 315; do
  frame=$(mktemp --suffix=.png)
  convert -size 64x64 xc:white -fill none -stroke '#2e6fd9' -strokewidth 6 \
    -draw "arc 8,8 56,56 $angle,$((angle + 270))" "$frame"
  frames+=("$frame")
done
convert -delay 8 -loop 0 "${frames[@]}" +dither -colors 8 assets/Personagem/Carregando.gif
rm -f "${frames[@]}"
echo "wrote $video ($n scenes) and assets/Personagem/Carregando.gif"
