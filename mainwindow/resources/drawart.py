#!/usr/bin/python3
"""Draws the cover picture (381 x 414) and the 32 x 32 window icon of the viewer.

Run with Debian's Python (it has PIL):  /usr/bin/python3 mainwindow/resources/drawart.py
It rewrites cover.jpg and icon.png beside this script; both are committed.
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


def icon():
    scale = 8  # drawn large, then reduced, for smooth edges
    size = 32 * scale
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, size - 1, size - 1], radius=5 * scale, fill=PLUM + (255,))
    draw.rounded_rectangle([2 * scale, 2 * scale, size - 2 * scale, size - 2 * scale],
                           radius=4 * scale, outline=GOLD, width=scale)
    font = japanese_font(SERIF, 20 * scale)
    left, top, right, bottom = draw.textbbox((0, 0), "典", font=font)
    draw.text(((size - (right - left)) / 2 - left, (size - (bottom - top)) / 2 - top), "典",
              font=font, fill=PALE_GOLD)
    image.resize((32, 32), Image.LANCZOS).save(os.path.join(HERE, "icon.png"))


cover()
icon()
