#!/usr/bin/python3
"""Makes the recogniser's evaluation set: camera-like frames of the target covers under random
poses, with the true corners of each, negatives (clutter only, covers that are not targets, and
look-alikes drawn in the style of a target's series), and videos of a cover coming into view,
moving and leaving, or held in a shaking hand.

The positives fall into conditions, each named in its labels so that the figures program prints
one figure per condition: a mixed set at 640x480; motion blur of 8 to 20 pixels; covers 5 to 15 %
of the frame's height; the page tilted 35 to 60 degrees away from the camera; frames from 320x240
to 4000x3000; covers filling 90 to 98 % of the frame's height; two covers of one series meeting;
a cover partly out of the picture; a cover partly under a hand.

Usage: tools/make-eval-set.py OUT-DIR [--positives N] [--negatives N] [--videos N]
                               [--video-frames N] [--video-crf Q] [--image-format png|jpg]
                               [--conditions N] [--seed S]

OUT-DIR gets frames/*.png (or .jpg), labels.json (one record per frame: file, target or null, corners
clockwise from the top-left of the cover, scale as a fraction of the frame's height, condition,
and for a frame with a second cover of the same series that one's target and corners under
"sister") and videos/NAME.mp4 with videos.json (per video: its kind, target and frame rate; per
frame: whether the cover is fully in view, partly in view, under a hand, its motion blur in
pixels and its corners). --conditions sets the frames of each condition (0: only the mixed set).
Needs python3-numpy, python3-pil and ffmpeg.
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
# Covers printed as one series: alike in layout, colours and title.
SERIES = [["CAPA_SAUDE_BUCAL_1", "CAPA_SAUDE_BOCAL_2", "CapaDura_Odonto", "Prospect_odonto"],
          ["Q_COSTAS", "Q_CABELO", "Q_SEXO", "Q_MAMA", "Q_DOR_SEXO"],
          ["HPV1", "HPV2"], ["Capalivro", "capalivro2024", "CapaTLV2021"],
          ["Corrimento", "DorDeCabeca", "EjaculacaoPrecoce"]]
SKIN = [(224, 172, 140), (198, 134, 98), (141, 85, 60), (236, 188, 160)]


def clutter(rng, size=(W, H)):
    """A desk-like background: smooth colour noise, objects and scattered words."""
    w, h = size
    k = w / W
    small = np.array([[rng.randrange(40, 220) for _ in range(3)] for _ in range(48)],
                     dtype=np.uint8).reshape(6, 8, 3)
    image = Image.fromarray(small).resize((w, h), Image.BICUBIC)
    draw = ImageDraw.Draw(image)
    for _ in range(rng.randrange(8, 25)):
        x, y = rng.uniform(-50 * k, w), rng.uniform(-50 * k, h)
        ow, oh = rng.uniform(20, 200) * k, rng.uniform(20, 160) * k
        colour = tuple(rng.randrange(256) for _ in range(3))
        if rng.random() < 0.5:
            draw.rectangle([x, y, x + ow, y + oh], fill=colour)
        else:
            draw.ellipse([x, y, x + ow, y + oh], fill=colour)
    for _ in range(rng.randrange(3, 12)):
        font = ImageFont.truetype(art.FONT if rng.random() < 0.6 else art.FONT_BOLD,
                                  max(8, int(rng.randrange(12, 40) * k)))
        draw.text((rng.uniform(0, w - 60 * k), rng.uniform(0, h - 30 * k)), rng.choice(WORDS),
                  font=font, fill=tuple(rng.randrange(256) for _ in range(3)))
    for _ in range(rng.randrange(0, 8)):
        draw.line([rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0, w), rng.uniform(0, h)],
                  fill=tuple(rng.randrange(256) for _ in range(3)),
                  width=max(1, int(rng.randrange(1, 6) * k)))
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


def placed(rng, pts, size, centre=None):
    """Moves corners about the origin to the centre given, or to a random place that keeps as
    much of them in view as fits."""
    w, h = size
    if centre is None:
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        span_x, span_y = max(xs) - min(xs), max(ys) - min(ys)
        cx = rng.uniform(min(span_x / 2, w / 2), max(w - span_x / 2, w / 2))
        cy = rng.uniform(min(span_y / 2, h / 2), max(h - span_y / 2, h / 2))
        cx -= (max(xs) + min(xs)) / 2
        cy -= (max(ys) + min(ys)) / 2
    else:
        cx, cy = centre
    return [(x + cx, y + cy) for x, y in pts]


def pose_corners(rng, aspect, scale, centre=None, angle=None, size=(W, H)):
    """Corners (clockwise from top-left) of a cover whose height is scale times the frame's,
    rotated and seen in perspective, centred so that most of it stays in view."""
    h = scale * size[1]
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
    return placed(rng, pts, size, centre)


def tilted_corners(rng, aspect, scale, tilt_degrees, size=(W, H)):
    """Corners of a page turned tilt_degrees away from facing a pinhole camera of 60 degrees'
    horizontal view, about an axis in the page at a random direction, and rolled; at that
    distance the page would be scale times the frame's height facing the camera."""
    w, h = size
    focal = w / 2 / math.tan(math.radians(30))
    roll = math.radians(rng.uniform(-30, 30))
    axis = rng.uniform(0, 2 * math.pi)
    ax, ay = math.cos(axis), math.sin(axis)
    t = math.radians(tilt_degrees)
    c, s = math.cos(t), math.sin(t)
    distance = focal / (scale * h)
    pts = []
    for x, y in [(-aspect / 2, -0.5), (aspect / 2, -0.5), (aspect / 2, 0.5), (-aspect / 2, 0.5)]:
        x, y = x * math.cos(roll) - y * math.sin(roll), x * math.sin(roll) + y * math.cos(roll)
        # Rodrigues' rotation about (ax, ay, 0) of the point (x, y, 0).
        along = ax * x + ay * y
        px = x * c + ax * along * (1 - c)
        py = y * c + ay * along * (1 - c)
        pz = (ax * y - ay * x) * s
        z = distance + pz
        pts.append((focal * px / z, focal * py / z))
    return placed(rng, pts, size)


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
    warped = cover.transform(frame.size, Image.PERSPECTIVE, coeffs, Image.BILINEAR)
    mask = Image.new("L", cover.size, 255).transform(frame.size, Image.PERSPECTIVE, coeffs,
                                                      Image.BILINEAR)
    frame.paste(warped, (0, 0), mask)


def occlude(frame, rng, corners, largest=0.5):
    """Covers up to about a quarter of the cover (largest: a side's share) with a hand-like blob."""
    xs, ys = [p[0] for p in corners], [p[1] for p in corners]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    ow, oh = w * rng.uniform(0.2, largest), h * rng.uniform(0.2, largest)
    x = rng.choice([min(xs) - ow * 0.3, max(xs) - ow * 0.7, rng.uniform(min(xs), max(xs) - ow)])
    y = rng.uniform(min(ys), max(ys) - oh)
    ImageDraw.Draw(frame).ellipse([x, y, x + ow, y + oh], fill=(rng.randrange(120, 230),
                                  rng.randrange(80, 180), rng.randrange(60, 150)))


def hand(frame, corners, share, colour):
    """A hand over the cover from its right edge, hiding about share of its width."""
    xs, ys = [p[0] for p in corners], [p[1] for p in corners]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    left = max(xs) - w * share
    draw = ImageDraw.Draw(frame)
    draw.rounded_rectangle([left, min(ys) - h * 0.1, max(xs) + w * 0.3, max(ys) + h * 0.1],
                           radius=int(w * 0.15), fill=colour)
    for k in range(4):
        y = min(ys) + h * (0.1 + 0.22 * k)
        draw.ellipse([left - w * 0.12, y, left + w * 0.1, y + h * 0.16], fill=colour)


def motion_blur(frame, length, angle):
    """The smear of a camera that moved length pixels at angle during the exposure."""
    if length < 1:
        return frame
    pixels = np.asarray(frame, dtype=np.float32)
    steps = max(2, int(round(length)) + 1)
    pad = int(math.ceil(length / 2)) + 1
    padded = np.pad(pixels, ((pad, pad), (pad, pad), (0, 0)), mode="edge")
    total = np.zeros_like(pixels)
    h, w = pixels.shape[:2]
    for k in range(steps):
        t = k / (steps - 1) - 0.5
        dx, dy = int(round(t * length * math.cos(angle))), int(round(t * length * math.sin(angle)))
        total += padded[pad + dy:pad + dy + h, pad + dx:pad + dx + w]
    return Image.fromarray(np.clip(total / steps, 0, 255).astype(np.uint8))


def photometric(frame, rng, blur=None, gain=None, noise=None):
    sigma = rng.uniform(0, 1.6) if blur is None else blur
    if sigma > 0.2:
        frame = frame.filter(ImageFilter.GaussianBlur(sigma))
    pixels = np.asarray(frame, dtype=np.float32)
    pixels *= rng.uniform(0.5, 1.5) if gain is None else gain
    deviation = rng.uniform(0, 6) if noise is None else noise
    pixels += np.random.default_rng(rng.randrange(1 << 30)).normal(0, deviation, pixels.shape)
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
    return targets, others, look_alikes(content)


def look_alikes(content):
    """Covers that are not targets, drawn as further volumes of a target's series: its colours,
    theme and layout, a title one word or number away."""
    by_name = {e["name"]: e for e in content["targets"]}
    covers = []
    for k, name in enumerate(n for series in SERIES for n in series):
        entry = dict(by_name[name])
        entry["name"] = f"{name}-irma-{k}"
        words = entry["title"].split()
        if words[-1].isdigit():
            words[-1] = str(int(words[-1]) + 2 + k % 5)
        else:
            words.append(["II", "Volume 3", "Edição nova"][k % 3])
        entry["title"] = " ".join(words)
        entry["subtitle"] = WORDS[k % len(WORDS)].capitalize() + " e " + WORDS[(k * 7) % len(WORDS)]
        covers.append(art.draw_cover(entry))
    return covers


def rounded(corners):
    return [[round(x, 2), round(y, 2)] for x, y in corners]


def save(out, frame, file, ext):
    frame.save(os.path.join(out, f"{file}.{ext}"), quality=92)
    return f"{file}.{ext}"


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
        file = save(out, frame, f"frames/p{i:05d}", ext)
        labels.append({"file": file, "target": name, "scale": round(scale, 4),
                       "condition": "mixed", "corners": rounded(corners)})


def out_of_view_share(corners, size):
    """About how much of the quadrilateral lies outside the picture, by sampling."""
    xs, ys = [p[0] for p in corners], [p[1] for p in corners]
    inside = total = 0
    path = corners + [corners[0]]
    for gy in np.linspace(min(ys), max(ys), 24):
        for gx in np.linspace(min(xs), max(xs), 24):
            if all((b[0] - a[0]) * (gy - a[1]) - (b[1] - a[1]) * (gx - a[0]) >= 0
                   for a, b in zip(path, path[1:])):
                total += 1
                inside += 0 <= gx < size[0] and 0 <= gy < size[1]
    return 1 - inside / max(1, total)


def condition_frame(rng, kind, targets, by_name, k):
    """One positive of a condition: (frame, label fields)."""
    name, cover = targets[k % len(targets)]
    aspect = cover.width / cover.height
    size = (W, H)
    extra = {}
    if kind.startswith("blur"):
        low, high = {"blur 8-12 px": (8, 12), "blur 12-16 px": (12, 16),
                     "blur 16-20 px": (16, 20)}[kind]
        scale = rng.uniform(0.35, 0.8)
        corners = pose_corners(rng, aspect, scale)
        frame = clutter(rng)
        paste_cover(frame, cover, corners)
        frame = motion_blur(frame, rng.uniform(low, high), rng.uniform(0, math.pi))
        frame = photometric(frame, rng, blur=0)
        return frame, {"scale": scale, "corners": corners}
    if kind.startswith("height"):
        low, high = {"height 5-10 %": (0.05, 0.10), "height 10-15 %": (0.10, 0.15)}[kind]
        scale = rng.uniform(low, high)
        corners = pose_corners(rng, aspect, scale, angle=math.radians(rng.uniform(-20, 20)))
        frame = clutter(rng)
        paste_cover(frame, cover, corners)
        return photometric(frame, rng, blur=rng.uniform(0, 0.6)), {"scale": scale, "corners": corners}
    if kind.startswith("tilt"):
        degrees = int(kind.split()[1].rstrip("°"))
        scale = rng.uniform(0.5, 0.85)
        corners = tilted_corners(rng, aspect, scale, degrees + rng.uniform(-2, 2))
        frame = clutter(rng)
        paste_cover(frame, cover, corners)
        return photometric(frame, rng, blur=rng.uniform(0, 0.8)), {"scale": scale, "corners": corners}
    if kind.startswith("frame"):
        size = tuple(int(v) for v in kind.split()[1].split("x"))
        scale = rng.uniform(0.3, 0.8)
        corners = pose_corners(rng, aspect, scale, size=size)
        frame = clutter(rng, size)
        paste_cover(frame, cover, corners)
        sharpness = size[0] / W
        return photometric(frame, rng, blur=rng.uniform(0, 1.2) * sharpness), {
            "scale": scale, "corners": corners}
    if kind.startswith("fill"):
        size = tuple(int(v) for v in kind.split()[-1].split("x"))
        scale = rng.uniform(0.9, 0.98)
        corners = pose_corners(rng, aspect, scale, angle=math.radians(rng.uniform(-3, 3)), size=size)
        frame = clutter(rng, size)
        paste_cover(frame, cover, corners)
        return photometric(frame, rng, blur=rng.uniform(0, 0.8) * size[0] / W), {
            "scale": scale, "corners": corners}
    if kind == "sisters meeting":
        series = SERIES[k % len(SERIES)]
        first, second = rng.sample(series, 2)
        name, cover = first, by_name[first]
        other = by_name[second]
        scale = rng.uniform(0.4, 0.6)
        angle = math.radians(rng.uniform(-15, 15))
        h = scale * H
        gap = rng.uniform(-0.08, 0.02) * h
        left = rng.random() < 0.5
        cx1 = W / 2 + (-1 if left else 1) * (h * 0.38 + gap / 2)
        cx2 = W / 2 - (-1 if left else 1) * (h * 0.38 + gap / 2)
        cy = H / 2 + rng.uniform(-40, 40)
        corners2 = pose_corners(rng, other.width / other.height, scale, (cx2, cy + rng.uniform(-30, 30)),
                                angle + math.radians(rng.uniform(-6, 6)))
        corners = pose_corners(rng, cover.width / cover.height, scale, (cx1, cy), angle)
        frame = clutter(rng)
        # The second cover partly under the first, or the other way round.
        if rng.random() < 0.5:
            paste_cover(frame, other, corners2)
            paste_cover(frame, cover, corners)
        else:
            paste_cover(frame, cover, corners)
            paste_cover(frame, other, corners2)
        extra = {"sister": {"target": second, "corners": rounded(corners2)}}
        frame = photometric(frame, rng)
        return frame, {"scale": scale, "corners": corners, "name": name, **extra}
    if kind == "part out of view":
        scale = rng.uniform(0.45, 0.8)
        for _ in range(50):
            corners = pose_corners(rng, aspect, scale, (rng.uniform(-0.1, 1.1) * W, rng.uniform(-0.1, 1.1) * H))
            if 0.2 <= out_of_view_share(corners, size) <= 0.45:
                break
        frame = clutter(rng)
        paste_cover(frame, cover, corners)
        return photometric(frame, rng), {"scale": scale, "corners": corners}
    if kind == "occluded":
        scale = rng.uniform(0.4, 0.8)
        corners = pose_corners(rng, aspect, scale)
        frame = clutter(rng)
        paste_cover(frame, cover, corners)
        hand(frame, corners, rng.uniform(0.3, 0.55), rng.choice(SKIN))
        return photometric(frame, rng), {"scale": scale, "corners": corners}
    raise ValueError(kind)


CONDITIONS = (["blur 8-12 px", "blur 12-16 px", "blur 16-20 px", "height 5-10 %",
               "height 10-15 %", "tilt 35°", "tilt 45°", "tilt 55°", "tilt 60°"] +
              [f"frame {s}" for s in ("320x240", "1280x720", "1920x1080", "2560x1920", "4000x3000")] +
              ["fill 90-98 % 640x480", "fill 90-98 % 1920x1080", "sisters meeting",
               "part out of view", "occluded"])


def conditions(out, rng, targets, per_condition, labels, ext):
    by_name = dict(targets)
    for c, kind in enumerate(CONDITIONS):
        # The large frames take long to make and to search: fewer of them.
        count = per_condition if not kind.startswith(("frame", "fill")) else max(1, per_condition // 3)
        for k in range(count):
            frame, fields = condition_frame(rng, kind, targets, by_name, k + c)
            name = fields.pop("name", targets[(k + c) % len(targets)][0])
            file = save(out, frame, f"frames/c{c:02d}-{k:04d}", ext)
            label = {"file": file, "target": name, "scale": round(fields.pop("scale"), 4),
                     "condition": kind, "corners": rounded(fields.pop("corners"))}
            label.update(fields)
            labels.append(label)


def negatives(out, rng, others, alikes, count, labels, ext):
    sizes = [(W, H)] * 8 + [(320, 240), (1920, 1080)]
    for i in range(count):
        size = sizes[i % len(sizes)] if i >= 500 else (W, H)
        frame = clutter(rng, size)
        if i % 2:
            # From the 500th on, half the covers are look-alikes of a target's series.
            cover = rng.choice(alikes if i >= 500 and i % 4 == 1 else others)
            paste_cover(frame, cover, pose_corners(rng, cover.width / cover.height,
                                                   rng.uniform(0.3, 1.0), size=size))
        frame = photometric(frame, rng)
        file = save(out, frame, f"frames/n{i:05d}", ext)
        labels.append({"file": file, "target": None})


def in_view(corners, size=(W, H)):
    return all(0 <= x < size[0] and 0 <= y < size[1] for x, y in corners)


def overlaps(corners, size=(W, H)):
    xs, ys = [p[0] for p in corners], [p[1] for p in corners]
    return max(xs) > 0 and min(xs) < size[0] and max(ys) > 0 and min(ys) < size[1]


class Encoder:
    def __init__(self, path, fps, crf):
        self.process = subprocess.Popen(
            ["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
             f"{W}x{H}", "-r", str(fps), "-i", "-", "-c:v", "libx264", "-preset", "veryfast",
             "-crf", str(crf), "-pix_fmt", "yuv420p", path], stdin=subprocess.PIPE)

    def write(self, frame):
        self.process.stdin.write(frame.tobytes())

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def record(corners, occluded=False, blur=0.0):
    return {"inView": in_view(corners), "partlyInView": overlaps(corners), "occluded": occluded,
            "blur": round(blur, 1), "corners": rounded(corners)}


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
    encoder = Encoder(os.path.join(out, "videos", key + ".mp4"), fps, crf)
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
        encoder.write(frame)
        records.append(record(corners))
    encoder.close()
    return {"kind": "slide", "target": name, "fps": fps, "frames": records}


def held_video(out, rng, key, name, cover, frames, fps, crf, scale, kind):
    """A cover held in a shaking hand, in view from the first frame to the last. The "hand-held"
    kind is dim and has, past the middle, a hand over nearly all of it for a second and then a
    quick shake whose frames are smeared by up to 26 pixels; the "far" kind is only shaken, in
    ordinary light, so that distance is all that keeps it from being found."""
    background = clutter(rng)
    aspect = cover.width / cover.height
    if kind == "hand-held":
        gain, noise = rng.uniform(0.28, 0.4), rng.uniform(4, 8)
    else:
        gain, noise = rng.uniform(0.8, 1.1), rng.uniform(2, 5)
    x, y, angle = W / 2, H / 2, rng.uniform(-0.2, 0.2)
    vx = vy = 0.0
    shape = random.Random(rng.randrange(1 << 30))
    colour = rng.choice(SKIN)
    records = []
    encoder = Encoder(os.path.join(out, "videos", key + ".mp4"), fps, crf)
    hidden = range(int(frames * 0.45), int(frames * 0.45) + fps) if kind == "hand-held" else ()
    shaken = range(int(frames * 0.75), int(frames * 0.75) + fps // 2) if kind == "hand-held" else ()
    for k in range(frames):
        # A hand's tremor: a damped random walk of a few pixels a frame.
        push = 9.0 if k in shaken else 1.2
        vx = 0.7 * vx + rng.gauss(0, push) + (W / 2 - x) * 0.05
        vy = 0.7 * vy + rng.gauss(0, push) + (H / 2 - y) * 0.05
        x, y = x + vx, y + vy
        angle += rng.gauss(0, 0.004)
        shape.seed(11)
        corners = pose_corners(shape, aspect, scale, (x, y), angle)
        frame = background.copy()
        paste_cover(frame, cover, corners)
        if k in hidden:
            hand(frame, corners, 0.9, colour)
        blur = math.hypot(vx, vy) if k in shaken else 0.0
        if blur >= 1:
            frame = motion_blur(frame, blur, math.atan2(vy, vx))
        frame = photometric(frame, random.Random(k), blur=0.5, gain=gain, noise=noise)
        encoder.write(frame)
        records.append(record(corners, k in hidden, blur))
    encoder.close()
    return {"kind": kind, "target": name, "fps": fps, "frames": records}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--positives", type=int, default=600)
    parser.add_argument("--negatives", type=int, default=1100)
    parser.add_argument("--conditions", type=int, default=90,
                        help="frames of each condition (a third as many of the large frames)")
    parser.add_argument("--videos", type=int, default=6)
    parser.add_argument("--video-frames", type=int, default=90)
    parser.add_argument("--video-crf", type=int, default=20, help="x264 quality, higher is smaller")
    parser.add_argument("--image-format", choices=("png", "jpg"), default="png")
    parser.add_argument("--seed", type=int, default=2026)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(os.path.join(args.out, "frames"), exist_ok=True)
    os.makedirs(os.path.join(args.out, "videos"), exist_ok=True)
    targets, others, alikes = load_content()
    labels = []
    positives(args.out, rng, targets, args.positives, labels, args.image_format)
    if args.conditions > 0:
        conditions(args.out, rng, targets, args.conditions, labels, args.image_format)
    negatives(args.out, rng, others, alikes, args.negatives, labels, args.image_format)
    with open(os.path.join(args.out, "labels.json"), "w", encoding="utf-8") as f:
        json.dump(labels, f, ensure_ascii=False, indent=0)
    videos = {}
    for k in range(args.videos):
        name, cover = targets[(k * 5) % len(targets)]
        videos[f"v{k}"] = video(args.out, rng, f"v{k}", name, cover, args.video_frames, 30,
                                args.video_crf)
    if args.conditions > 0:
        for k in range(3):
            name, cover = targets[(k * 7 + 2) % len(targets)]
            videos[f"h{k}"] = held_video(args.out, rng, f"h{k}", name, cover, 200, 30,
                                         args.video_crf, rng.uniform(0.45, 0.65), "hand-held")
        for k in range(2):
            name, cover = targets[(k * 9 + 4) % len(targets)]
            videos[f"f{k}"] = held_video(args.out, rng, f"f{k}", name, cover, 150, 30,
                                         args.video_crf, rng.uniform(0.06, 0.085), "far")
    with open(os.path.join(args.out, "videos.json"), "w", encoding="utf-8") as f:
        json.dump(videos, f, ensure_ascii=False, indent=0)


if __name__ == "__main__":
    main()
