"""Printable cover art for the image targets, drawn from a name, a title and two colours.

Every cover gets a title band, a large theme picture and many seeded shapes of several sizes, so
that the recogniser finds corners on it from across a room and from up close. The same entry
always gives the same picture.
"""

import math
import random
import zlib

from PIL import Image, ImageDraw, ImageFont

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PUBLISHER = "Saúde em Páginas"


def rgb(hex_colour):
    hex_colour = hex_colour.lstrip("#")
    return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def palette(entry):
    dark, light = rgb(entry["colors"][0]), rgb(entry["colors"][1])
    return dark, light, [dark, light, mix(dark, light, 0.5), (20, 20, 20), (250, 250, 250),
                         mix(dark, (255, 255, 255), 0.35), mix(light, (0, 0, 0), 0.45)]


def wrapped(draw, text, font, width):
    lines, line = [], ""
    for word in text.split():
        trial = (line + " " + word).strip()
        if draw.textlength(trial, font=font) <= width or not line:
            line = trial
        else:
            lines.append(line)
            line = word
    if line:
        lines.append(line)
    return lines


def fitted_font(draw, text, width, max_lines, start):
    size = start
    while size > 14:
        font = ImageFont.truetype(FONT_BOLD, size)
        if len(wrapped(draw, text, font, width)) <= max_lines:
            return font
        size -= 2
    return ImageFont.truetype(FONT_BOLD, size)


def polygon(cx, cy, radius, sides, angle):
    return [(cx + radius * math.cos(angle + 2 * math.pi * k / sides),
             cy + radius * math.sin(angle + 2 * math.pi * k / sides)) for k in range(sides)]


def star(cx, cy, outer, inner, points, angle):
    out = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = angle + math.pi * k / points
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def shapes(draw, rng, colours, box, count, smallest, largest):
    x0, y0, x1, y1 = box
    for _ in range(count):
        cx, cy = rng.uniform(x0, x1), rng.uniform(y0, y1)
        r = rng.uniform(smallest, largest)
        fill = rng.choice(colours)
        outline = rng.choice(colours)
        kind = rng.randrange(5)
        angle = rng.uniform(0, math.pi)
        if kind == 0:
            draw.ellipse([cx - r, cy - r * rng.uniform(0.5, 1), cx + r, cy + r], fill=fill,
                         outline=outline, width=max(2, int(r / 6)))
        elif kind == 1:
            draw.polygon(polygon(cx, cy, r, 4, angle), fill=fill, outline=outline)
        elif kind == 2:
            draw.polygon(polygon(cx, cy, r, 3, angle), fill=fill, outline=outline)
        elif kind == 3:
            draw.polygon(star(cx, cy, r, r * 0.45, rng.randrange(4, 7), angle), fill=fill)
        else:
            width = max(3, int(r / 3))
            draw.line([cx - r * math.cos(angle), cy - r * math.sin(angle),
                       cx + r * math.cos(angle), cy + r * math.sin(angle)], fill=fill, width=width)


def stripes(draw, rng, colours, box):
    x0, y0, x1, y1 = box
    step = rng.randrange(14, 26)
    colour = rng.choice(colours)
    for x in range(int(x0) - int(y1 - y0), int(x1), step):
        draw.line([x, y1, x + (y1 - y0), y0], fill=colour, width=step // 3)


def badge(draw, rng, box):
    """A block code unique to the cover, like the marks printers put on the back."""
    x0, y0, x1, y1 = box
    cols, rows = 10, 4
    cell = min((x1 - x0) / cols, (y1 - y0) / rows)
    draw.rectangle([x0 - 4, y0 - 4, x0 + cols * cell + 4, y0 + rows * cell + 4], fill="white")
    for r in range(rows):
        for c in range(cols):
            if rng.random() < 0.5:
                draw.rectangle([x0 + c * cell, y0 + r * cell, x0 + (c + 1) * cell - 1,
                                y0 + (r + 1) * cell - 1], fill="black")


def picture(draw, theme, rng, box, dark, light):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    s = min(x1 - x0, y1 - y0) / 2
    white, black = (255, 255, 255), (25, 25, 25)
    draw.ellipse([cx - s, cy - s, cx + s, cy + s], fill=light, outline=black, width=6)
    if theme == "doctor" or theme == "cartoon":
        skin = (255, 210, 166)
        draw.ellipse([cx - s * 0.5, cy - s * 0.75, cx + s * 0.5, cy + s * 0.2], fill=skin,
                     outline=black, width=4)
        for ex in (-0.2, 0.2):
            draw.ellipse([cx + s * (ex - 0.08), cy - s * 0.42, cx + s * (ex + 0.08), cy - s * 0.26],
                         fill=white, outline=black, width=3)
            draw.ellipse([cx + s * (ex - 0.03), cy - s * 0.37, cx + s * (ex + 0.03), cy - s * 0.3],
                         fill=black)
        draw.arc([cx - s * 0.25, cy - s * 0.25, cx + s * 0.25, cy + s * 0.05], 20, 160,
                 fill=(180, 60, 80), width=6)
        coat = white if theme == "doctor" else dark
        draw.polygon([(cx - s * 0.75, cy + s * 0.9), (cx - s * 0.45, cy + s * 0.2),
                      (cx + s * 0.45, cy + s * 0.2), (cx + s * 0.75, cy + s * 0.9)], fill=coat,
                     outline=black)
        draw.line([cx - s * 0.3, cy + s * 0.25, cx - s * 0.1, cy + s * 0.6, cx + s * 0.2,
                   cy + s * 0.55], fill=black, width=5)
        draw.ellipse([cx + s * 0.15, cy + s * 0.48, cx + s * 0.3, cy + s * 0.63], fill=dark)
    elif theme in ("tooth", "brush"):
        tooth = [(cx - s * 0.55, cy - s * 0.5), (cx - s * 0.2, cy - s * 0.65), (cx, cy - s * 0.5),
                 (cx + s * 0.2, cy - s * 0.65), (cx + s * 0.55, cy - s * 0.5),
                 (cx + s * 0.45, cy + s * 0.1), (cx + s * 0.3, cy + s * 0.7),
                 (cx + s * 0.1, cy + s * 0.2), (cx - s * 0.1, cy + s * 0.2),
                 (cx - s * 0.3, cy + s * 0.7), (cx - s * 0.45, cy + s * 0.1)]
        draw.polygon(tooth, fill=white, outline=black)
        if theme == "brush":
            draw.rectangle([cx - s * 0.9, cy + s * 0.35, cx + s * 0.3, cy + s * 0.5], fill=dark,
                           outline=black)
            for k in range(8):
                bx = cx + s * (0.3 + 0.06 * k)
                draw.line([bx, cy + s * 0.2, bx, cy + s * 0.5], fill=(60, 140, 220), width=5)
    elif theme == "heart":
        draw.polygon([(cx, cy + s * 0.7), (cx - s * 0.75, cy - s * 0.05), (cx - s * 0.55,
                      cy - s * 0.55), (cx - s * 0.2, cy - s * 0.6), (cx, cy - s * 0.3),
                      (cx + s * 0.2, cy - s * 0.6), (cx + s * 0.55, cy - s * 0.55),
                      (cx + s * 0.75, cy - s * 0.05)], fill=(200, 30, 45), outline=black)
        draw.line([cx - s * 0.9, cy, cx - s * 0.4, cy, cx - s * 0.25, cy - s * 0.35, cx - s * 0.05,
                   cy + s * 0.35, cx + s * 0.1, cy - s * 0.1, cx + s * 0.9, cy - s * 0.1],
                  fill=white, width=7)
    elif theme == "virus":
        for k in range(12):
            a = 2 * math.pi * k / 12
            draw.line([cx + s * 0.4 * math.cos(a), cy + s * 0.4 * math.sin(a),
                       cx + s * 0.75 * math.cos(a), cy + s * 0.75 * math.sin(a)], fill=dark, width=8)
            draw.ellipse([cx + s * 0.75 * math.cos(a) - s * 0.08, cy + s * 0.75 * math.sin(a) - s * 0.08,
                          cx + s * 0.75 * math.cos(a) + s * 0.08, cy + s * 0.75 * math.sin(a) + s * 0.08],
                         fill=(220, 60, 60), outline=black, width=3)
        draw.ellipse([cx - s * 0.45, cy - s * 0.45, cx + s * 0.45, cy + s * 0.45], fill=dark,
                     outline=black, width=5)
        for _ in range(6):
            px, py = cx + rng.uniform(-0.25, 0.25) * s, cy + rng.uniform(-0.25, 0.25) * s
            draw.ellipse([px - s * 0.07, py - s * 0.07, px + s * 0.07, py + s * 0.07], fill=light)
    elif theme in ("helmet", "shield"):
        if theme == "helmet":
            draw.chord([cx - s * 0.7, cy - s * 0.6, cx + s * 0.7, cy + s * 0.6], 180, 360,
                       fill=(245, 190, 20), outline=black, width=5)
            draw.rectangle([cx - s * 0.85, cy - s * 0.02, cx + s * 0.85, cy + s * 0.15],
                           fill=(245, 190, 20), outline=black, width=4)
            draw.rectangle([cx - s * 0.08, cy - s * 0.6, cx + s * 0.08, cy], fill=black)
        else:
            draw.polygon([(cx, cy - s * 0.75), (cx + s * 0.6, cy - s * 0.5), (cx + s * 0.5,
                          cy + s * 0.3), (cx, cy + s * 0.75), (cx - s * 0.5, cy + s * 0.3),
                          (cx - s * 0.6, cy - s * 0.5)], fill=dark, outline=black)
        draw.rectangle([cx - s * 0.12, cy + s * 0.2, cx + s * 0.12, cy + s * 0.65], fill=white)
        draw.rectangle([cx - s * 0.32, cy + s * 0.31, cx + s * 0.32, cy + s * 0.54], fill=white)
    elif theme == "thermometer":
        draw.rounded_rectangle([cx - s * 0.12, cy - s * 0.8, cx + s * 0.12, cy + s * 0.4],
                               radius=int(s * 0.12), fill=white, outline=black, width=5)
        draw.ellipse([cx - s * 0.25, cy + s * 0.25, cx + s * 0.25, cy + s * 0.75],
                     fill=(220, 30, 30), outline=black, width=5)
        draw.rectangle([cx - s * 0.05, cy - s * 0.4, cx + s * 0.05, cy + s * 0.3], fill=(220, 30, 30))
        for k in range(7):
            ty = cy - s * 0.7 + k * s * 0.15
            draw.line([cx + s * 0.14, ty, cx + s * 0.3, ty], fill=black, width=4)
    elif theme == "quiz":
        font = ImageFont.truetype(FONT_BOLD, int(s * 1.1))
        draw.text((cx, cy - s * 0.1), "?", font=font, fill=dark, anchor="mm", stroke_width=5,
                  stroke_fill=black)
        for k, (label, colour) in enumerate((("SIM", (40, 160, 70)), ("NÃO", (200, 50, 50)))):
            bx = cx + (k - 0.5) * s * 0.9
            draw.rounded_rectangle([bx - s * 0.38, cy + s * 0.45, bx + s * 0.38, cy + s * 0.75],
                                   radius=12, fill=colour, outline=black, width=3)
            draw.text((bx, cy + s * 0.6), label, font=ImageFont.truetype(FONT_BOLD, int(s * 0.18)),
                      fill=white, anchor="mm")
    else:
        # phone, calendar, circuit, leaves: a grid of tiles in the theme's spirit
        n = 4
        for r in range(n):
            for c in range(n):
                tx = cx - s * 0.6 + c * s * 0.3
                ty = cy - s * 0.6 + r * s * 0.3
                colour = dark if (r * 7 + c * 3 + rng.randrange(3)) % 3 else white
                if theme == "leaves":
                    draw.ellipse([tx, ty, tx + s * 0.27, ty + s * 0.18], fill=(60, 150, 60),
                                 outline=black, width=2)
                else:
                    draw.rectangle([tx, ty, tx + s * 0.26, ty + s * 0.26], fill=colour,
                                   outline=black, width=3)
                    if theme == "circuit" and c < n - 1:
                        draw.line([tx + s * 0.26, ty + s * 0.13, tx + s * 0.3, ty + s * 0.13],
                                  fill=(240, 200, 40), width=4)
        if theme == "phone":
            draw.rounded_rectangle([cx - s * 0.35, cy - s * 0.75, cx + s * 0.35, cy + s * 0.75],
                                   radius=20, outline=black, width=10)


def draw_cover(entry, landscape=None):
    """The cover as an RGB picture: 600x800, or 800x600 for banners."""
    if landscape is None:
        landscape = entry.get("landscape", False)
    w, h = (800, 600) if landscape else (600, 800)
    rng = random.Random(zlib.crc32(entry["name"].encode()))
    dark, light, colours = palette(entry)
    image = Image.new("RGB", (w, h), light)
    draw = ImageDraw.Draw(image)
    for y in range(h):
        draw.line([0, y, w, y], fill=mix(light, mix(light, dark, 0.35), y / h))
    stripes(draw, rng, [mix(light, dark, 0.15)], (0, 0, w, h))
    shapes(draw, rng, colours, (0, 0, w, h), 70, w * 0.04, w * 0.16)
    shapes(draw, rng, colours, (0, 0, w, h), 160, w * 0.01, w * 0.04)

    band = h * 0.27 if not landscape else h * 0.3
    draw.rectangle([0, 0, w, band], fill=dark)
    shapes(draw, rng, [mix(dark, (255, 255, 255), 0.2), mix(dark, (0, 0, 0), 0.3)],
           (0, 0, w, band), 40, w * 0.01, w * 0.03)
    title_font = fitted_font(draw, entry["title"], w * 0.86, 2, int(h * 0.09))
    lines = wrapped(draw, entry["title"], title_font, w * 0.86)
    line_h = title_font.size * 1.1
    ty = band * 0.45 - line_h * (len(lines) - 1) / 2
    for k, line in enumerate(lines):
        draw.text((w / 2, ty + k * line_h), line, font=title_font, fill=(255, 255, 255),
                  anchor="mm", stroke_width=3, stroke_fill=(0, 0, 0))
    sub_font = ImageFont.truetype(FONT, int(h * 0.032))
    draw.text((w / 2, band * 0.87), entry["subtitle"], font=sub_font, fill=light, anchor="mm")

    if landscape:
        box = (w * 0.05, band + h * 0.05, w * 0.5, h * 0.92)
    else:
        box = (w * 0.12, band + h * 0.04, w * 0.88, h * 0.8)
    picture(draw, entry["theme"], rng, box, dark, light)

    badge(draw, rng, (w * 0.06, h * 0.88, w * 0.4, h * 0.96))
    small = ImageFont.truetype(FONT_BOLD, int(h * 0.028))
    draw.text((w * 0.95, h * 0.93), PUBLISHER, font=small, fill=(255, 255, 255), anchor="rm",
              stroke_width=2, stroke_fill=(0, 0, 0))
    if landscape:
        body = ImageFont.truetype(FONT, int(h * 0.035))
        tx, ty = w * 0.55, band + h * 0.08
        draw.rounded_rectangle([tx - 12, ty - 12, w * 0.96, ty + h * 0.3], radius=14, fill="white",
                               outline=(20, 20, 20), width=3)
        for line in wrapped(draw, entry["subtitle"] + ". " + entry["title"] + ".", body, w * 0.4):
            draw.text((tx, ty), line, font=body, fill=(20, 20, 20))
            ty += body.size * 1.3
    draw.rectangle([0, 0, w - 1, h - 1], outline=(20, 20, 20), width=6)
    return image
