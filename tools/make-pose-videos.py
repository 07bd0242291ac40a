#!/usr/bin/python3
"""Makes 640x480 videos of a printed cover whose pose is known in every frame, for measuring how
steadily and how closely the content follows the page, and for the book scene's tests.

Usage: tools/make-pose-videos.py OUT-DIR [--only NAME] [--crf Q]

OUT-DIR gets NAME.mp4 and NAME.json for each video: "still" (the cover held still, 3 s), "moving"
(the cover sliding sideways at 200 px/s, 3 s) and "tour" (a short one: still, sliding, tilting
about its upright axis, then leaving the frame). The JSON holds, per frame, the cover's true pose
(centre in metres from the camera, x right, y up, z away; Euler angles in degrees, R = Ry Rx Rz,
the page's axes x along its width, y up its height, z into it), its corners on the picture
clockwise from the top-left, and whether it is wholly in view. The camera is a pinhole of 60
degrees' horizontal field of view. Needs python3-numpy, python3-pil and ffmpeg.
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys

# numpy, PIL and ffmpeg are Debian packages, installed when missing.
subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "setup"),
                "--generators"], check=True)

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H, FPS = 640, 480, 30
FOCAL = W / 2 / math.tan(math.radians(60) / 2)
TARGET, WIDTH = "Capalivro", 0.148
DEPTH = 0.45


def rotation(euler):
    ax, ay, az = (math.radians(a) for a in euler)
    rx = np.array([[1, 0, 0], [0, math.cos(ax), -math.sin(ax)], [0, math.sin(ax), math.cos(ax)]])
    ry = np.array([[math.cos(ay), 0, math.sin(ay)], [0, 1, 0], [-math.sin(ay), 0, math.cos(ay)]])
    rz = np.array([[math.cos(az), -math.sin(az), 0], [math.sin(az), math.cos(az), 0], [0, 0, 1]])
    return ry @ rx @ rz


def corners(position, euler, aspect):
    """The page's corners on the picture, clockwise from its top-left."""
    w, h = WIDTH / 2, WIDTH / aspect / 2
    r = rotation(euler)
    out = []
    for x, y in ((-w, h), (w, h), (w, -h), (-w, -h)):
        p = r @ np.array([x, y, 0.0]) + np.array(position)
        out.append((W / 2 + FOCAL * p[0] / p[2], H / 2 - FOCAL * p[1] / p[2]))
    return out


def desk(rng):
    """A calm desk-like background with a few shapes, the same in every frame."""
    small = np.array([[rng.randrange(90, 200) for _ in range(3)] for _ in range(12)],
                     dtype=np.uint8).reshape(3, 4, 3)
    image = Image.fromarray(small).resize((W, H), Image.BICUBIC)
    draw = ImageDraw.Draw(image)
    for _ in range(10):
        x, y = rng.uniform(-40, W), rng.uniform(-40, H)
        draw.rectangle([x, y, x + rng.uniform(20, 120), y + rng.uniform(20, 90)],
                       fill=tuple(rng.randrange(256) for _ in range(3)))
    return image


def paste(frame, cover, quad):
    src = [(0, 0), (cover.width, 0), (cover.width, cover.height), (0, cover.height)]
    rows, rhs = [], []
    for (x, y), (u, v) in zip(quad, src):
        rows.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        rows.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        rhs += [u, v]
    coeffs = np.linalg.solve(np.array(rows, float), np.array(rhs, float)).tolist()
    warped = cover.transform((W, H), Image.PERSPECTIVE, coeffs, Image.BILINEAR)
    mask = Image.new("L", cover.size, 255).transform((W, H), Image.PERSPECTIVE, coeffs,
                                                     Image.BILINEAR)
    frame.paste(warped, (0, 0), mask)


def sensor(frame, seed):
    """A camera's noise and the flicker of room light, new in every frame."""
    rng = np.random.default_rng(seed)
    pixels = np.asarray(frame, dtype=np.float32) * rng.uniform(0.97, 1.03)
    pixels += rng.normal(0, 6, pixels.shape)
    return Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8))


def metres_per_pixel():
    return DEPTH / FOCAL


def still(k):
    return (0.0, 0.0, DEPTH), (0.0, 0.0, 0.0)


def moving(k):
    # 200 picture pixels a second at the cover's depth, from the left third to the right third.
    x = (-200 + 200 * k / FPS) * metres_per_pixel()
    return (x, 0.0, DEPTH), (0.0, 0.0, 0.0)


def tour(k):
    """Still for 10 frames, sliding right for 20, tilting about its upright axis for 20 while
    sliding back, then leaving to the right and staying away for the last second and a half or so."""
    step = 200 / FPS * metres_per_pixel()
    if k < 10:
        return (0.0, 0.0, DEPTH), (0.0, 0.0, 0.0)
    if k < 30:
        return ((k - 10) * step, 0.0, DEPTH), (0.0, 0.0, 0.0)
    if k < 50:
        u = (k - 30) / 20
        return ((20 - 20 * u) * step, 0.0, DEPTH), (0.0, 35 * math.sin(u * math.pi), 0.0)
    return ((k - 50) * 3 * step, 0.0, DEPTH), (0.0, 0.0, 0.0)


VIDEOS = {"still": (still, 90), "moving": (moving, 90), "tour": (tour, 120)}


def make(out, name, crf):
    motion, count = VIDEOS[name]
    cover = Image.open(os.path.join(ROOT, "assets", "Alvos", TARGET + ".png")).convert("RGB")
    aspect = cover.width / cover.height
    background = desk(random.Random(7))
    encoder = subprocess.Popen(["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt",
                                "rgb24", "-s", f"{W}x{H}", "-r", str(FPS), "-i", "-", "-c:v",
                                "libx264", "-preset", "veryfast", "-crf", str(crf), "-pix_fmt",
                                "yuv420p", os.path.join(out, name + ".mp4")], stdin=subprocess.PIPE)
    frames = []
    for k in range(count):
        position, euler = motion(k)
        quad = corners(position, euler, aspect)
        frame = background.copy()
        paste(frame, cover, quad)
        encoder.stdin.write(sensor(frame, k).tobytes())
        frames.append({"position": [round(v, 6) for v in position],
                       "euler": [round(v, 4) for v in euler],
                       "corners": [[round(x, 2), round(y, 2)] for x, y in quad],
                       "inView": all(0 <= x < W and 0 <= y < H for x, y in quad)})
    encoder.stdin.close()
    if encoder.wait() != 0:
        sys.exit("ffmpeg failed on " + name)
    record = {"target": TARGET, "width": WIDTH, "aspect": aspect, "fps": FPS,
              "horizontalFieldOfView": 60, "size": [W, H], "frames": frames}
    with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(record, f, indent=0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--only", choices=sorted(VIDEOS))
    parser.add_argument("--crf", type=int, default=23, help="x264 quality, higher is smaller")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name in [args.only] if args.only else VIDEOS:
        make(args.out, name, args.crf)


if __name__ == "__main__":
    main()
