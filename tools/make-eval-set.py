#!/usr/bin/python3
"""Makes the recogniser's evaluation set: 640x480 camera-like frames of the target covers under
random homographies, with the true corners of each, negatives (clutter only, and covers that are
not targets), and short videos of a cover coming into view, moving and leaving.

Usage: tools/make-eval-set.py OUT-DIR [--positives N] [--negatives N] [--videos N]
                               [--video-frames N] [--video-crf Q] [--image-format png|jpg]
                               [--seed S]

OUT-DIR gets frames/*.png (or .jpg), labels.json (one record per frame: file, target or null, corners
clockwise from the top-left of the cover, scale as a fraction of the frame's height) and
videos/NAME.mp4 with videos.json (per frame: whether the cover is fully in view, partly in
view, and its corners). Needs python3-numpy, python3-pil and ffmpeg.
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys

# numpy, PIL and the programs below are Debian packages, installed when missing.
subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "setup"),
                "--generators"], check=True)

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw, ImageFilter, ImageFont  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "targets"))
import art  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 640, 480
WORDS = ("casa mesa livro janela caderno prato copo lápis tecla papel jornal sofá tapete porta "
         "caneta relógio planta cadeira caixa folha").split()


def clutter(rng):
    """A desk-like background: smooth colour noise, objects and scattered words."""
    small = np.array([[rng.randrange(40, 220) for _ in range(3)] for _ in range(48)],
                     dtype=np.uint8).reshape(6, 8, 3)
    image = Image.fromarray(small).resize((W, H), Image.BICUBIC)
    draw = ImageDraw.Draw(image)
    for _ in range(rng.randrange(8, 25)):
        x, y = rng.uniform(-50, W), rng.uniform(-50, H)
        w, h = rng.uniform(20, 200), rng.uniform(20, 160)
        colour = tuple(rng.randrange(256) for _ in range(3))
        if rng.random() < 0.5:
            draw.rectangle([x, y, x + w, y + h], fill=colour)
        else:
            draw.ellipse([x, y, x + w, y + h], fill=colour)
    for _ in range(rng.randrange(3, 12)):
        font = ImageFont.truetype(art.FONT if rng.random() < 0.6 else art.FONT_BOLD,
                                  rng.randrange(12, 40))
        draw.text((rng.uniform(0, W - 60), rng.uniform(0, H - 30)), rng.choice(WORDS), font=font,
                  fill=tuple(rng.randrange(256) for _ in range(3)))
    for _ in range(rng.randrange(0, 8)):
        draw.line([rng.uniform(0, W), rng.uniform(0, H), rng.uniform(0, W), rng.uniform(0, H)],
                  fill=tuple(rng.randrange(256) for _ in range(3)), width=rng.randrange(1, 6))
    return image


def inverse_coefficients(corners, size):
    """PIL's perspective coefficients that map frame points back into the cover picture."""
    w, h = size
    src = [(0, 0), (w, 0), (w, h), (0, h)]
    rows, rhs = [], []
    for (x, y), (u, v) in zip(corners, src):
        rows.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        rows.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        rhs += [u, v]
    return np.linalg.solve(np.array(rows, float), np.array(rhs, float)).tolist()


def pose_corners(rng, aspect, scale, centre=None, angle=None):
    """Corners (clockwise from top-left) of a cover whose height is scale * H, rotated and seen
    in perspective, centred so that most of it stays in view."""
    h = scale * H
    w = h * aspect
    angle = math.radians(rng.uniform(-35, 35)) if angle is None else angle
    base = [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)]
    # Perspective: one edge nearer the camera than the opposite one.
    tilt_x, tilt_y = rng.uniform(-0.25, 0.25), rng.uniform(-0.25, 0.25)
    pts = []
    for x, y in base:
        f = 1 + tilt_x * (x / w) + tilt_y * (y / h)
        x, y = x * f, y * f
        pts.append((x * math.cos(angle) - y * math.sin(angle), x * math.sin(angle) + y * math.cos(angle)))
    if centre is None:
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        span_x, span_y = max(xs) - min(xs), max(ys) - min(ys)
        cx = rng.uniform(min(span_x / 2, W / 2), max(W - span_x / 2, W / 2))
        cy = rng.uniform(min(span_y / 2, H / 2), max(H - span_y / 2, H / 2))
        cx -= (max(xs) + min(xs)) / 2
        cy -= (max(ys) + min(ys)) / 2
    else:
        cx, cy = centre
    return [(x + cx, y + cy) for x, y in pts]


def paste_cover(frame, cover, corners):
    """Draws the cover onto the frame at the corners, resampled from a copy near its final size."""
    side = max(math.dist(corners[0], corners[1]), math.dist(corners[1], corners[2]),
               math.dist(corners[2], corners[3]), math.dist(corners[3], corners[0]))
    longest = max(cover.size)
    if side * 1.5 < longest:
        factor = side * 1.5 / longest
        cover = cover.resize((max(8, round(cover.width * factor)), max(8, round(cover.height * factor))),
                             Image.LANCZOS)
    coeffs = inverse_coefficients(corners, cover.size)
    warped = cover.transform((W, H), Image.PERSPECTIVE, coeffs, Image.BILINEAR)
    mask = Image.new("L", cover.size, 255).transform((W, H), Image.PERSPECTIVE, coeffs, Image.BILINEAR)
    frame.paste(warped, (0, 0), mask)


def occlude(frame, rng, corners):
    """Covers up to a quarter of the cover with a hand-like blob."""
    xs, ys = [p[0] for p in corners], [p[1] for p in corners]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    ow, oh = w * rng.uniform(0.2, 0.5), h * rng.uniform(0.2, 0.5)
    x = rng.choice([min(xs) - ow * 0.3, max(xs) - ow * 0.7, rng.uniform(min(xs), max(xs) - ow)])
    y = rng.uniform(min(ys), max(ys) - oh)
    ImageDraw.Draw(frame).ellipse([x, y, x + ow, y + oh], fill=(rng.randrange(120, 230),
                                  rng.randrange(80, 180), rng.randrange(60, 150)))


def photometric(frame, rng, blur=None):
    sigma = rng.uniform(0, 1.6) if blur is None else blur
    if sigma > 0.2:
        frame = frame.filter(ImageFilter.GaussianBlur(sigma))
    pixels = np.asarray(frame, dtype=np.float32)
    pixels *= rng.uniform(0.5, 1.5)
    pixels += np.random.default_rng(rng.randrange(1 << 30)).normal(0, rng.uniform(0, 6), pixels.shape)
    return Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8))


def load_content():
    with open(os.path.join(ROOT, "tools", "targets", "targets.json"), encoding="utf-8") as f:
        content = json.load(f)
    targets = [(e["name"], Image.open(os.path.join(ROOT, "assets", "Alvos", e["name"] + ".png"))
                .convert("RGB")) for e in content["targets"]]
    others = []
    for k in range(30):
        base = dict(content["others"][k % len(content["others"])])
        base["name"] = f"{base['name']}-{k}"
        others.append(art.draw_cover(base, landscape=k % 7 == 0))
    return targets, others


def positives(out, rng, targets, count, labels, ext):
    for i in range(count):
        name, cover = targets[i % len(targets)]
        scale = 0.25 + 0.75 * ((i * 0.6180339887) % 1.0)
        frame = clutter(rng)
        corners = pose_corners(rng, cover.width / cover.height, scale)
        paste_cover(frame, cover, corners)
        if rng.random() < 0.3:
            occlude(frame, rng, corners)
        frame = photometric(frame, rng)
        file = f"frames/p{i:05d}.{ext}"
        frame.save(os.path.join(out, file), quality=92)
        labels.append({"file": file, "target": name, "scale": round(scale, 4),
                       "corners": [[round(x, 2), round(y, 2)] for x, y in corners]})


def negatives(out, rng, others, count, labels, ext):
    for i in range(count):
        frame = clutter(rng)
        if i % 2:
            cover = rng.choice(others)
            paste_cover(frame, cover, pose_corners(rng, cover.width / cover.height, rng.uniform(0.3, 1.0)))
        frame = photometric(frame, rng)
        file = f"frames/n{i:05d}.{ext}"
        frame.save(os.path.join(out, file), quality=92)
        labels.append({"file": file, "target": None})


def in_view(corners):
    return all(0 <= x < W and 0 <= y < H for x, y in corners)


def video(out, rng, key, name, cover, frames, fps, crf):
    """The cover slides in from one side, wobbles in the middle, then leaves at the other side."""
    background = clutter(rng)
    scale = rng.uniform(0.45, 0.75)
    aspect = cover.width / cover.height
    half = scale * H * max(aspect, 1) * 0.75
    start, end = (-half - 20, H / 2), (W + half + 20, H / 2 + rng.uniform(-40, 40))
    angle0 = rng.uniform(-0.2, 0.2)
    tilt = random.Random(rng.randrange(1 << 30))
    records = []
    path = os.path.join(out, "videos", key + ".mp4")
    encoder = subprocess.Popen(["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt",
                                "rgb24", "-s", f"{W}x{H}", "-r", str(fps), "-i", "-", "-c:v",
                                "libx264", "-preset", "veryfast", "-crf", str(crf), "-pix_fmt",
                                "yuv420p", path], stdin=subprocess.PIPE)
    for k in range(frames):
        t = k / (frames - 1)
        # In for the first third, hold the middle third, out for the last third.
        if t < 1 / 3:
            u = t * 3 * 0.5
        elif t < 2 / 3:
            u = 0.5
        else:
            u = 0.5 + (t - 2 / 3) * 3 * 0.5
        centre = (start[0] + (end[0] - start[0]) * u + 15 * math.sin(k / 4),
                  start[1] + (end[1] - start[1]) * u + 10 * math.cos(k / 5))
        tilt.seed(7)
        corners = pose_corners(tilt, aspect, scale, centre, angle0 + 0.15 * math.sin(k / 9))
        frame = background.copy()
        paste_cover(frame, cover, corners)
        frame = photometric(frame, random.Random(k), blur=0.6)
        encoder.stdin.write(frame.tobytes())
        records.append({"inView": in_view(corners), "partlyInView": overlaps(corners),
                        "corners": [[round(x, 2), round(y, 2)] for x, y in corners]})
    encoder.stdin.close()
    encoder.wait()
    return {"target": name, "fps": fps, "frames": records}


def overlaps(corners):
    xs, ys = [p[0] for p in corners], [p[1] for p in corners]
    return max(xs) > 0 and min(xs) < W and max(ys) > 0 and min(ys) < H


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--positives", type=int, default=1400)
    parser.add_argument("--negatives", type=int, default=500)
    parser.add_argument("--videos", type=int, default=6)
    parser.add_argument("--video-frames", type=int, default=90)
    parser.add_argument("--video-crf", type=int, default=20, help="x264 quality, higher is smaller")
    parser.add_argument("--image-format", choices=("png", "jpg"), default="png")
    parser.add_argument("--seed", type=int, default=2026)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(os.path.join(args.out, "frames"), exist_ok=True)
    os.makedirs(os.path.join(args.out, "videos"), exist_ok=True)
    targets, others = load_content()
    labels = []
    positives(args.out, rng, targets, args.positives, labels, args.image_format)
    negatives(args.out, rng, others, args.negatives, labels, args.image_format)
    with open(os.path.join(args.out, "labels.json"), "w", encoding="utf-8") as f:
        json.dump(labels, f, ensure_ascii=False, indent=0)
    videos = {}
    for k in range(args.videos):
        name, cover = targets[(k * 5) % len(targets)]
        videos[f"v{k}"] = video(args.out, rng, f"v{k}", name, cover, args.video_frames, 30,
                                args.video_crf)
    with open(os.path.join(args.out, "videos.json"), "w", encoding="utf-8") as f:
        json.dump(videos, f, ensure_ascii=False, indent=0)


if __name__ == "__main__":
    main()
