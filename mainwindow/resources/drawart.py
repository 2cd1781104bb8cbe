#!/usr/bin/python3
"""Draws the cover picture (381 x 414), the 32 x 32 window icon of the viewer, and the
icons the desktop shows: icons/quelvora-48.png, -64, -128, -256 and icons/quelvora.svg.

Run with Debian's Python (it has PIL):  /usr/bin/python3 mainwindow/resources/drawart.py
It rewrites cover.jpg, icon.png and icons/ beside this script; all are committed.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
SERIF = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"
TITLE = "改訂ヴェルタ事典"

GOLD = (201, 168, 92)
PALE_GOLD = (232, 214, 160)
DEEP = (22, 8, 26)
PLUM = (64, 0, 64)


def japanese_font(path, size):
    # A .ttc holds one face per language; take the Japanese one.
    for index in range(10):
        font = ImageFont.truetype(path, size, index=index)
        if font.getname()[0].endswith(" JP"):
            return font
    raise SystemExit("no Japanese face in " + path)


def vertical_gradient(size, top, bottom):
    width, height = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (width, y)], fill=colour)
    return image


def star(draw, centre, outer, inner, points, fill):
    cx, cy = centre
    corners = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / points
        corners.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    draw.polygon(corners, fill=fill)


def emblem(draw, centre, radius):
    cx, cy = centre
    draw.ellipse([cx - radius, cy - radius, cx + radius, cy + radius], outline=GOLD, width=3)
    r2 = radius - 9
    draw.ellipse([cx - r2, cy - r2, cx + r2, cy + r2], outline=GOLD, width=1)
    star(draw, centre, r2 - 4, (r2 - 4) * 0.38, 8, GOLD)
    star(draw, centre, (r2 - 4) * 0.55, (r2 - 4) * 0.2, 4, DEEP)
    for i in range(24):
        angle = i * math.pi / 12
        x1, y1 = cx + (radius - 6) * math.cos(angle), cy + (radius - 6) * math.sin(angle)
        x2, y2 = cx + (radius - 2) * math.cos(angle), cy + (radius - 2) * math.sin(angle)
        draw.line([(x1, y1), (x2, y2)], fill=PALE_GOLD, width=1)


def centred_text(draw, y, text, font, fill):
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    draw.text(((381 - (right - left)) / 2 - left, y - top), text, font=font, fill=fill)


def cover():
    image = vertical_gradient((381, 414), (34, 10, 40), DEEP)
    glow = Image.new("RGB", image.size, (0, 0, 0))
    ImageDraw.Draw(glow).ellipse([60, 40, 320, 300], fill=(70, 20, 70))
    image = Image.blend(image, glow.filter(ImageFilter.GaussianBlur(60)), 0.45)
    draw = ImageDraw.Draw(image)

    draw.rectangle([8, 8, 372, 405], outline=GOLD, width=2)
    draw.rectangle([14, 14, 366, 399], outline=(120, 96, 52), width=1)
    for x, y in [(14, 14), (366, 14), (14, 399), (366, 399)]:
        star(draw, (x, y), 7, 3, 4, GOLD)

    emblem(draw, (190, 128), 70)

    title_font = japanese_font(SERIF, 38)
    centred_text(draw, 236, TITLE, title_font, PALE_GOLD)
    draw.line([(70, 296), (311, 296)], fill=GOLD, width=1)
    star(draw, (190, 296), 5, 2, 4, GOLD)
    subtitle_font = japanese_font(SERIF, 15)
    centred_text(draw, 312, "Verta Encyclopedia", subtitle_font, GOLD)
    centred_text(draw, 352, "検索ソフト", japanese_font(SERIF, 17), (180, 150, 90))
    image.save(os.path.join(HERE, "cover.jpg"), quality=92)


def icon(pixels=32, path=None):
    # The design is on a 32-unit grid; each size is drawn 8 times larger, then reduced, for
    # smooth edges.
    scale = 8 * pixels / 32
    size = round(32 * scale)
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, size - 1, size - 1], radius=5 * scale, fill=PLUM + (255,))
    draw.rounded_rectangle([2 * scale, 2 * scale, size - 2 * scale, size - 2 * scale],
                           radius=4 * scale, outline=GOLD, width=round(scale))
    font = japanese_font(SERIF, round(20 * scale))
    left, top, right, bottom = draw.textbbox((0, 0), "典", font=font)
    draw.text(((size - (right - left)) / 2 - left, (size - (bottom - top)) / 2 - top), "典",
              font=font, fill=PALE_GOLD)
    image.resize((pixels, pixels), Image.LANCZOS).save(path or os.path.join(HERE, "icon.png"))


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def scalable_icon(path):
    # The same design as icon(), in the 32-unit grid. The character is text in the font
    # that the package depends on (fonts-noto-cjk); the glyph's box is centred as in icon().
    font = japanese_font(SERIF, 2000)
    left, top, right, bottom = font.getbbox("典")
    ascent, _ = font.getmetrics()
    em = 20 / 2000  # the 20-unit font of icon(), in grid units per font unit
    x = (32 - (right - left) * em) / 2 - left * em
    baseline = (32 - (bottom - top) * em) / 2 - top * em + ascent * em
    svg = f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">
  <title>改訂ヴェルタ事典</title>
  <rect x="0" y="0" width="32" height="32" rx="5" fill="{hex_colour(PLUM)}"/>
  <rect x="2.5" y="2.5" width="27" height="27" rx="4" fill="none" stroke="{hex_colour(GOLD)}" stroke-width="1"/>
  <text x="{x:.3f}" y="{baseline:.3f}" font-family="Noto Serif CJK JP" font-weight="bold" font-size="20" fill="{hex_colour(PALE_GOLD)}">典</text>
</svg>
"""
    with open(path, "w", encoding="utf-8") as out:
        out.write(svg)


cover()
icon()
os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
for pixels in (48, 64, 128, 256):
    icon(pixels, os.path.join(HERE, "icons", f"quelvora-{pixels}.png"))
scalable_icon(os.path.join(HERE, "icons", "quelvora.svg"))
