#!/usr/bin/python3
"""Draws the printable art of every image target into assets/Alvos/ (one PNG named as the target,
plus targets.json with each target's physical width in metres) and an A4 PDF of them all into
docs/alvos.pdf. Needs python3-pil and img2pdf. Usage: tools/make-targets.py [assets-dir] [docs-dir]
"""

import io
import json
import os
import subprocess
import sys

# img2pdf and PIL are Debian packages, installed when missing.
subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "setup"),
                "--generators"], check=True)

import img2pdf  # noqa: E402
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "targets"))
import art  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DPI = 100
A4 = (210 / 25.4, 297 / 25.4)  # inches
MARGIN = 12 / 25.4


def page(entry, cover):
    """An A4 page at DPI with the cover at its printed width (scaled down when it is wider)."""
    landscape = cover.width > cover.height
    inches = (A4[1], A4[0]) if landscape else A4
    size = (round(inches[0] * DPI), round(inches[1] * DPI))
    sheet = Image.new("RGB", size, "white")
    width_in = entry["width"] / 0.0254
    room_w, room_h = inches[0] - 2 * MARGIN, inches[1] - 3 * MARGIN
    scale = min(width_in, room_w, room_h * cover.width / cover.height) / width_in
    printed = (round(width_in * scale * DPI), round(width_in * scale * DPI * cover.height / cover.width))
    sheet.paste(cover.resize(printed, Image.LANCZOS), ((size[0] - printed[0]) // 2, round(MARGIN * DPI)))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(art.FONT, 16)
    note = f"{entry['name']} — largura {entry['width'] * 100:.1f} cm"
    if scale < 0.999:
        note += f" (impresso a {scale * 100:.0f} %: imprima em tamanho real para a pose certa)"
    draw.text((size[0] / 2, size[1] - MARGIN * DPI), note, font=font, fill="black", anchor="mm")
    out = io.BytesIO()
    sheet.save(out, "JPEG", dpi=(DPI, DPI), quality=88)
    return out.getvalue()


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    docs = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs")
    with open(os.path.join(ROOT, "tools", "targets", "targets.json"), encoding="utf-8") as f:
        content = json.load(f)
    folder = os.path.join(assets, "Alvos")
    os.makedirs(folder, exist_ok=True)
    os.makedirs(docs, exist_ok=True)
    database, pages = [], []
    for entry in content["targets"]:
        cover = art.draw_cover(entry)
        cover.save(os.path.join(folder, entry["name"] + ".png"), optimize=True)
        database.append({"name": entry["name"], "image": "Alvos/" + entry["name"],
                         "width": entry["width"]})
        pages.append(page(entry, cover))
    with open(os.path.join(folder, "targets.json"), "w", encoding="utf-8") as f:
        json.dump({"targets": database}, f, ensure_ascii=False, indent=1)
        f.write("\n")
    with open(os.path.join(docs, "alvos.pdf"), "wb") as f:
        f.write(img2pdf.convert(pages, nodate=True))


if __name__ == "__main__":
    main()
