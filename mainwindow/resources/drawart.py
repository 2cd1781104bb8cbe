#!/usr/bin/python3
"""Draws the cover picture (381 x 414, and cover@2x.jpg, the same drawn at twice the size for
screens of double density), the 32 x 32 window icon of the viewer, and the icons the desktop
shows: icons/quelvora-48.png, -64, -128, -256 and icons/quelvora.svg.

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


def emblem(draw, centre, radius, k=1):
    # k: the scale of the drawing; every length of the design is multiplied by it.
    cx, cy = centre
    draw.ellipse([cx - radius, cy - radius, cx + radius, cy + radius], outline=GOLD, width=3 * k)
    r2 = radius - 9 * k
    draw.ellipse([cx - r2, cy - r2, cx + r2, cy + r2], outline=GOLD, width=k)
    star(draw, centre, r2 - 4 * k, (r2 - 4 * k) * 0.38, 8, GOLD)
    star(draw, centre, (r2 - 4 * k) * 0.55, (r2 - 4 * k) * 0.2, 4, DEEP)
    for i in range(24):
        angle = i * math.pi / 12
        x1, y1 = cx + (radius - 6 * k) * math.cos(angle), cy + (radius - 6 * k) * math.sin(angle)
        x2, y2 = cx + (radius - 2 * k) * math.cos(angle), cy + (radius - 2 * k) * math.sin(angle)
        draw.line([(x1, y1), (x2, y2)], fill=PALE_GOLD, width=k)


def centred_text(draw, y, text, font, fill, width=381):
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    draw.text(((width - (right - left)) / 2 - left, y - top), text, font=font, fill=fill)


def cover(k=1, name="cover.jpg"):
    # The design is 381 x 414; k draws it k times larger, every length and font with it (the
    # picture for screens of k times the density, not an enlargement of the smaller one).
    width = 381 * k
    image = vertical_gradient((width, 414 * k), (34, 10, 40), DEEP)
    glow = Image.new("RGB", image.size, (0, 0, 0))
    ImageDraw.Draw(glow).ellipse([60 * k, 40 * k, 320 * k, 300 * k], fill=(70, 20, 70))
    image = Image.blend(image, glow.filter(ImageFilter.GaussianBlur(60 * k)), 0.45)
    draw = ImageDraw.Draw(image)

    # An outline of width w inside the box [a, b] of the design, drawn k times larger.
    def frame(a, b, colour, w):
        draw.rectangle([a * k, a * k, (b[0] + 1) * k - 1, (b[1] + 1) * k - 1], outline=colour,
                       width=w * k)

    frame(8, (372, 405), GOLD, 2)
    frame(14, (366, 399), (120, 96, 52), 1)
    for x, y in [(14, 14), (366, 14), (14, 399), (366, 399)]:
        star(draw, (x * k, y * k), 7 * k, 3 * k, 4, GOLD)

    emblem(draw, (190 * k, 128 * k), 70 * k, k)

    title_font = japanese_font(SERIF, 38 * k)
    centred_text(draw, 236 * k, TITLE, title_font, PALE_GOLD, width)
    draw.line([(70 * k, 296 * k), (311 * k, 296 * k)], fill=GOLD, width=k)
    star(draw, (190 * k, 296 * k), 5 * k, 2 * k, 4, GOLD)
    subtitle_font = japanese_font(SERIF, 15 * k)
    centred_text(draw, 312 * k, "Verta Encyclopedia", subtitle_font, GOLD, width)
    centred_text(draw, 352 * k, "検索ソフト", japanese_font(SERIF, 17 * k), (180, 150, 90), width)
    image.save(os.path.join(HERE, name), quality=92)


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
cover(2, "cover@2x.jpg")
icon()
os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
for pixels in (48, 64, 128, 256):
    icon(pixels, os.path.join(HERE, "icons", f"quelvora-{pixels}.png"))
scalable_icon(os.path.join(HERE, "icons", "quelvora.svg"))
