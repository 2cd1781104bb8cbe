#!/usr/bin/python3
"""Draws the pictures of the bundled sample encyclopedia into sample/zu/.

Every picture is our own drawing: maps, plans, elevations and objects of the invented world
of the sample. Each is drawn at three times its size and scaled down, which smooths the
edges of shapes and text. The output depends only on this script, Pillow and the Noto CJK
fonts (Debian fonts-noto-cjk), so running it again gives the same pictures.

    tools/sample/draw_pictures.py
"""

import math
import pathlib

from PIL import Image, ImageDraw, ImageFont

TOP = pathlib.Path(__file__).resolve().parents[2]
OUT = TOP / "sample" / "zu"
SCALE = 3

FONT_FILES = {
    "sans": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP"),
    "bold": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "Noto Sans CJK JP"),
    "serif": ("/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", "Noto Serif CJK JP"),
}
_fonts = {}


def font(kind, size):
    """The Japanese face of a Noto CJK collection, at size pixels of the final picture."""
    key = (kind, size)
    if key not in _fonts:
        path, family = FONT_FILES[kind]
        for index in range(10):
            candidate = ImageFont.truetype(path, size * SCALE, index=index)
            if candidate.getname()[0] == family:
                _fonts[key] = candidate
                break
        else:
            raise SystemExit(f"draw_pictures: no face {family} in {path}")
    return _fonts[key]


class Canvas:
    """A drawing surface in the final picture's pixels, drawn at SCALE times that size."""

    def __init__(self, width, height, background):
        self.size = (width, height)
        self.image = Image.new("RGB", (width * SCALE, height * SCALE), background)
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def _pts(points):
        return [(x * SCALE, y * SCALE) for x, y in points]

    @staticmethod
    def _box(box):
        return [v * SCALE for v in box]

    @staticmethod
    def _w(width):
        return max(1, round(width * SCALE))

    def line(self, points, fill, width=1):
        self.draw.line(self._pts(points), fill=fill, width=self._w(width), joint="curve")

    def dashed(self, points, fill, width=1, dash=6, gap=4):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            length = math.hypot(x1 - x0, y1 - y0)
            pos = 0.0
            while pos < length:
                end = min(pos + dash, length)
                a, b = pos / length, end / length
                self.line([(x0 + (x1 - x0) * a, y0 + (y1 - y0) * a),
                           (x0 + (x1 - x0) * b, y0 + (y1 - y0) * b)], fill, width)
                pos += dash + gap

    def polygon(self, points, fill=None, outline=None, width=1):
        self.draw.polygon(self._pts(points), fill=fill)
        if outline:
            self.line(list(points) + [points[0]], outline, width)

    def rect(self, box, fill=None, outline=None, width=1):
        self.draw.rectangle(self._box(box), fill=fill, outline=outline,
                            width=self._w(width) if outline else 0)

    def ellipse(self, box, fill=None, outline=None, width=1):
        self.draw.ellipse(self._box(box), fill=fill, outline=outline,
                          width=self._w(width) if outline else 0)

    def circle(self, cx, cy, r, fill=None, outline=None, width=1):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def arc(self, box, start, end, fill, width=1):
        self.draw.arc(self._box(box), start, end, fill=fill, width=self._w(width))

    def text(self, xy, text, size, fill, kind="sans", anchor="mm"):
        self.draw.text((xy[0] * SCALE, xy[1] * SCALE), text, font=font(kind, size),
                       fill=fill, anchor=anchor)

    def label(self, xy, text, size, fill, halo, kind="sans", anchor="mm"):
        """Text with a thin halo, readable over a map."""
        self.draw.text((xy[0] * SCALE, xy[1] * SCALE), text, font=font(kind, size),
                       fill=fill, anchor=anchor, stroke_width=SCALE * 2, stroke_fill=halo)

    def vertical_text(self, x, y, text, size, fill, kind="serif", spacing=1.1):
        for i, ch in enumerate(text):
            self.text((x, y + i * size * spacing), ch, size, fill, kind, anchor="mt")

    def gradient(self, box, top, bottom):
        x0, y0, x1, y1 = self._box(box)
        for y in range(int(y0), int(y1)):
            t = (y - y0) / max(1, y1 - y0 - 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            self.draw.line([(x0, y), (x1 - 1, y)], fill=colour)

    def save(self, name):
        picture = self.image.resize(self.size, Image.LANCZOS)
        path = OUT / name
        if name.endswith(".jpg"):
            picture.save(path, "JPEG", quality=88, optimize=True)
        else:
            picture.save(path, "PNG", optimize=True)
        print(f"wrote {path.relative_to(TOP)} {picture.size[0]}x{picture.size[1]}")


def blob(cx, cy, rx, ry, waves, steps=180):
    """A closed, smooth shoreline: an ellipse disturbed by a few fixed sine waves."""
    points = []
    for i in range(steps):
        a = 2 * math.pi * i / steps
        r = 1 + sum(amp * math.sin(freq * a + phase) for amp, freq, phase in waves)
        points.append((cx + rx * r * math.cos(a), cy + ry * r * math.sin(a)))
    return points


def flame(c, cx, base, height, fill, core=None):
    """A lamp flame standing on (cx, base)."""
    # A teardrop: round at the base, drawn out to a point at the tip.
    w = height * 0.42
    pts = []
    for i in range(72):
        t = 2 * math.pi * i / 72
        pts.append((cx + w * math.sin(t) * math.sin(t / 2) ** 1.6,
                    base - height * (math.cos(t) + 1) / 2))
    c.polygon(pts, fill=fill)
    if core:
        flame(c, cx, base, height * 0.5, core)


def lamp(c, cx, base, size, body, glass, flame_colour):
    """An oil lamp: a round reservoir, a glass chimney and its flame."""
    c.ellipse((cx - size * 0.6, base - size * 0.55, cx + size * 0.6, base), fill=body)
    c.rect((cx - size * 0.18, base - size * 0.7, cx + size * 0.18, base - size * 0.5), fill=body)
    c.ellipse((cx - size * 0.36, base - size * 1.55, cx + size * 0.36, base - size * 0.65),
              outline=glass, width=size * 0.06)
    flame(c, cx, base - size * 0.72, size * 0.7, flame_colour, (255, 250, 220))


def compass(c, x, y, r, colour, halo):
    c.polygon([(x, y - r), (x + r * 0.3, y), (x, y + r * 0.25), (x - r * 0.3, y)], fill=colour)
    c.polygon([(x, y + r), (x + r * 0.3, y), (x, y + r * 0.25), (x - r * 0.3, y)],
              fill=halo, outline=colour, width=1)
    c.label((x, y - r - 9), "北", 11, colour, halo)


def mountains(c, points, size, colour, snow=None):
    for x, y in points:
        c.polygon([(x - size, y + size * 0.6), (x, y - size * 0.8), (x + size, y + size * 0.6)],
                  fill=colour)
        if snow:
            c.polygon([(x - size * 0.3, y - size * 0.35), (x, y - size * 0.8),
                       (x + size * 0.3, y - size * 0.35)], fill=snow)


# ---------------------------------------------------------------------------------------
# The world's geography, shared by the three maps: lake shoreline in a unit frame.

LAKE_WAVES = [(0.08, 3, 0.4), (0.05, 5, 1.9), (0.03, 7, 0.7)]


def paper(c, w, h, colour, border):
    c.rect((0, 0, w - 1, h - 1), fill=colour)
    c.rect((6, 6, w - 7, h - 7), outline=border, width=2)
    c.rect((10, 10, w - 11, h - 11), outline=border, width=0.7)


def borera_chizu():
    """ボレラ地方: the whole region around the lake."""
    w, h = 640, 480
    c = Canvas(w, h, (240, 230, 205))
    paper(c, w, h, (240, 230, 205), (110, 80, 50))
    ink, halo, water = (70, 50, 35), (240, 230, 205), (150, 190, 210)
    # The sea in the south-west corner.
    c.polygon([(11, 330), (60, 345), (95, 390), (120, 440), (140, 469), (11, 469)], fill=water)
    c.label((50, 430), "海", 14, (40, 80, 110), water)
    # Mountains in the north (灰岩山地) and the western border (カルディス峠).
    peaks = [(170 + i * 42, 74 + (i % 2) * 14) for i in range(8)]
    mountains(c, [p for p in peaks if abs(p[0] - 330) > 20], 16, (150, 140, 130),
              (235, 235, 235))
    c.label((470, 40), "灰岩山地", 14, ink, halo)
    mountains(c, [(58, 150 + i * 40) for i in range(4)], 15, (150, 140, 130))
    c.label((64, 128), "カルディス峠", 12, ink, halo)
    # Plain in the east.
    for row in range(9):
        for col in range(5):
            x, y = 525 + col * 20 + (row % 2) * 10, 190 + row * 18
            c.line([(x - 4, y), (x + 4, y)], (190, 170, 60), 1.2)
    c.label((555, 175), "オルメ平原", 13, ink, halo)
    # The lake, the island and the river.
    shore = blob(330, 245, 150, 105, LAKE_WAVES)
    c.polygon(shore, fill=water, outline=(80, 120, 150), width=1.5)
    c.line([(205, 310), (170, 340), (150, 370), (125, 400), (105, 425)], (80, 120, 150), 3)
    c.label((190, 375), "セルヴァン川", 11, ink, halo)
    c.polygon(blob(335, 250, 16, 10, [(0.1, 3, 0.2)], 40), fill=(200, 190, 150),
              outline=(110, 90, 60))
    c.label((335, 275), "ヴェルタ島", 11, ink, water)
    c.label((330, 215), "ミレア湖", 16, (40, 80, 110), water)
    # Roads and towns.
    c.dashed([(85, 170), (150, 180), (200, 150), (260, 130), (330, 120)], (150, 60, 40), 1.5)
    c.dashed([(330, 120), (330, 36)], (150, 60, 40), 1.5)
    towns = [
        ((330, 128), "ボレラ市", (0, -14), True),
        ((440, 165), "北ミレア", (30, -10), False),
        ((330, 355), "南ミレア", (0, 14), False),
        ((225, 320), "霧灯村", (-30, 4), False),
        ((182, 235), "白砂浜", (-30, 0), False),
        ((106, 426), "トゥリエ港", (45, 12), True),
        ((330, 32), "ノルデ", (30, 0), False),
    ]
    for (x, y), name, (dx, dy), big in towns:
        c.circle(x, y, 5 if big else 3.5, fill=(160, 40, 40) if big else ink, outline=halo)
        c.label((x + dx, y + dy), name, 13 if big else 11, ink, halo)
    compass(c, 590, 70, 22, ink, halo)
    c.text((w - 24, h - 20), "ボレラ地方図", 15, ink, "serif", anchor="rs")
    c.line([(250, h - 30), (330, h - 30)], ink, 2)
    c.text((290, h - 36), "五里", 10, ink, anchor="ms")
    c.save("borera_chizu.png")


def mirea_ko():
    """ミレア湖: the lake with its shore churches and the ferry line to the island."""
    w, h = 480, 360
    c = Canvas(w, h, (226, 236, 214))
    land, ink = (226, 236, 214), (50, 60, 40)
    for y in range(0, h, 12):
        c.line([(0, y), (w, y + 30)], (214, 226, 200), 0.6)
    shore = blob(240, 185, 195, 135, LAKE_WAVES)
    c.polygon(shore, fill=(120, 170, 200), outline=(60, 100, 130), width=2)
    inner = blob(240, 185, 150, 100, LAKE_WAVES)
    c.polygon(inner, fill=(95, 150, 190))
    c.polygon(blob(245, 190, 22, 13, [(0.12, 3, 0.2)], 40), fill=(210, 200, 160),
              outline=(110, 90, 60), width=1.2)
    c.circle(250, 180, 3, fill=(250, 210, 80))
    c.label((245, 214), "ヴェルタ島", 12, (20, 40, 60), (160, 200, 225))
    c.dashed([(240, 58), (243, 176)], (255, 255, 255), 1.3, 5, 4)
    c.label((205, 120), "渡し", 11, (255, 255, 255), (95, 150, 190))
    places = [
        ((240, 52), "聖灯院・ミレア渡し", (0, -12)),
        ((392, 82), "北ミレア教会", (40, -10)),
        ((250, 318), "南ミレア教会", (0, 14)),
        ((90, 258), "霧灯村", (-30, 10)),
        ((48, 170), "白砂浜", (0, -14)),
    ]
    for (x, y), name, (dx, dy) in places:
        c.circle(x, y, 4, fill=(150, 40, 40), outline=land)
        c.label((x + dx, y + dy), name, 12, ink, land)
    c.line([(72, 290), (40, 330), (25, 359)], (60, 100, 130), 3)
    c.label((98, 340), "セルヴァン川へ", 10, ink, land)
    compass(c, 440, 300, 18, ink, land)
    c.text((16, 18), "ミレア湖", 18, ink, "serif", anchor="lt")
    c.save("mirea_ko.jpg")


def junreiro():
    """ミレア街道: the pilgrims' road around the lake, church by church."""
    w, h = 560, 400
    c = Canvas(w, h, (246, 240, 226))
    paper(c, w, h, (246, 240, 226), (90, 70, 50))
    ink, halo, road = (60, 45, 35), (246, 240, 226), (170, 50, 40)
    c.polygon(blob(280, 205, 140, 95, LAKE_WAVES), fill=(180, 205, 220),
              outline=(110, 140, 160), width=1)
    c.label((280, 205), "ミレア湖", 15, (60, 90, 110), (180, 205, 220))
    # Each stop: place, name, where its name stands from the stop.
    stops = [
        (280, 82, "ボレラ市（起点）", (0, -20)),
        (398, 112, "北ミレア教会", (0, -20)),
        (452, 210, "オルメ教会", (0, 21)),
        (385, 312, "南ミレア教会", (0, 21)),
        (240, 330, "霧灯教会", (0, 21)),
        (128, 272, "白砂教会", (0, 21)),
        (95, 150, "カルディス峠教会", (0, -20)),
        (168, 95, "西の宿場", (0, -20)),
    ]
    route = [(x, y) for x, y, _, _ in stops] + [stops[0][:2]]
    c.line(route, road, 3)
    for i, (x, y, name, (dx, dy)) in enumerate(stops):
        c.circle(x, y, 9, fill=(255, 250, 235), outline=road, width=2)
        c.text((x, y + 1), str(i + 1) if i else "起", 9, road, "bold")
        c.label((x + dx, y + dy), name, 12, ink, halo)
    c.label((280, 205 + 22), "一巡りおよそ二十日", 11, ink, (180, 205, 220))
    c.text((w - 22, h - 20), "灯巡りの道　ベルン・ハスク図による", 12, ink, "serif", anchor="rs")
    compass(c, 500, 60, 18, ink, halo)
    c.save("junreiro.png")


# ---------------------------------------------------------------------------------------
# Plans and elevations.

def building(c, box, name, fill, outline, size=12):
    c.rect(box, fill=fill, outline=outline, width=1.5)
    c.text(((box[0] + box[2]) / 2, (box[1] + box[3]) / 2), name, size, outline)


def seitouin_haichi():
    """聖灯院 配置図: the site plan of the headquarters."""
    w, h = 640, 480
    c = Canvas(w, h, (250, 250, 244))
    ink, wall, roof = (40, 50, 80), (250, 250, 244), (224, 228, 238)
    for x in range(20, w, 20):
        c.line([(x, 0), (x, h)], (236, 238, 232), 0.5)
    for y in range(20, h, 20):
        c.line([(0, y), (w, y)], (236, 238, 232), 0.5)
    c.text((24, 22), "聖灯院　配置図", 18, ink, "serif", anchor="lt")
    # The lake and the ferry pier at the bottom.
    c.rect((0, 400, w, h), fill=(170, 200, 220))
    c.rect((300, 380, 340, 468), fill=(200, 190, 170), outline=ink, width=1)
    c.circle(320, 462, 4, fill=(250, 200, 70))
    c.label((420, 440), "ミレア湖", 14, (40, 70, 100), (170, 200, 220))
    c.label((372, 465), "ミレア渡し", 11, ink, (170, 200, 220))
    # The wall with its south gate.
    c.rect((70, 70, 570, 380), outline=ink, width=2.5)
    c.rect((290, 372, 350, 388), fill=(120, 60, 50))
    c.label((356, 380), "巡礼門", 11, ink, wall, anchor="lm")
    # The buildings.
    building(c, (190, 95, 450, 150), "書庫院", roof, ink)
    building(c, (470, 170, 550, 250), "灯務局", roof, ink)
    building(c, (470, 270, 550, 350), "灯守学舎", roof, ink, 11)
    building(c, (90, 170, 170, 250), "客灯舎", roof, ink)
    building(c, (90, 270, 170, 350), "油蔵", (210, 200, 180), ink)
    c.circle(320, 255, 62, fill=(236, 226, 200), outline=ink, width=2)
    c.circle(320, 255, 50, outline=ink, width=0.8)
    c.circle(320, 255, 8, fill=(240, 170, 40), outline=ink)
    c.text((320, 232), "原灯殿", 14, ink, "bold")
    c.text((320, 282), "原灯", 10, ink)
    c.dashed([(320, 317), (320, 372)], ink, 1, 4, 3)
    c.text((334, 345), "前庭", 10, ink, anchor="lm")
    compass(c, 600, 60, 18, ink, wall)
    c.line([(440, 50), (540, 50)], ink, 2)
    c.text((490, 44), "五十尋", 10, ink, anchor="ms")
    c.save("seitouin_haichi.png")


def seitouin_shoumen():
    """聖灯院 正面図: the front seen from the lake at dusk."""
    w, h = 480, 360
    c = Canvas(w, h, (0, 0, 0))
    c.gradient((0, 0, w, 250), (40, 50, 100), (230, 150, 110))
    c.gradient((0, 250, w, h), (70, 80, 120), (30, 35, 60))
    stone, shade, ink = (236, 232, 222), (200, 196, 190), (60, 60, 70)
    # Low wings, west and east.
    for x0, x1 in [(30, 170), (310, 450)]:
        c.rect((x0, 190, x1, 250), fill=stone, outline=shade)
        c.polygon([(x0 - 6, 190), (x1 + 6, 190), (x1 - 10, 176), (x0 + 10, 176)], fill=shade)
        for wx in range(x0 + 14, x1 - 10, 26):
            c.rect((wx, 206, wx + 12, 226), fill=(250, 210, 120))
    # The hall of the first flame, round and tall.
    c.rect((180, 120, 300, 250), fill=stone, outline=shade)
    c.polygon([(170, 122), (310, 122), (276, 70), (204, 70)], fill=shade)
    c.polygon([(204, 70), (276, 70), (250, 48), (230, 48)], fill=(180, 176, 170))
    c.rect((236, 36, 244, 48), fill=(180, 176, 170))
    flame(c, 240, 36, 14, (255, 200, 80), (255, 250, 220))
    c.rect((222, 190, 258, 250), fill=(120, 60, 50))
    c.arc((222, 172, 258, 208), 180, 360, (120, 60, 50), 6)
    # Pier and reflections on the lake.
    c.rect((225, 250, 255, 330), fill=(150, 140, 120))
    for y in range(262, h, 10):
        c.line([(200 + (y % 3) * 5, y), (280 - (y % 4) * 5, y)], (250, 200, 120), 1)
    c.text((w - 16, h - 14), "聖灯院　湖より見る", 13, (240, 240, 240), "serif", anchor="rs")
    c.save("seitouin_shoumen.jpg")


def gentouden_danmen():
    """原灯殿 断面図: a section through the hall of the first flame."""
    w, h = 400, 360
    c = Canvas(w, h, (252, 250, 242))
    ink, stone, hatch = (50, 40, 40), (214, 206, 190), (170, 160, 140)
    c.text((20, 18), "原灯殿　断面図", 16, ink, "serif", anchor="lt")
    c.rect((20, 300, 380, 330), fill=hatch)
    for x in range(20, 380, 10):
        c.line([(x, 330), (x + 10, 300)], (140, 130, 110), 0.8)
    # Walls and the roof with its smoke hole.
    c.rect((70, 140, 100, 300), fill=stone, outline=ink)
    c.rect((300, 140, 330, 300), fill=stone, outline=ink)
    c.polygon([(55, 142), (185, 62), (185, 74), (100, 142)], fill=stone, outline=ink)
    c.polygon([(345, 142), (215, 62), (215, 74), (300, 142)], fill=stone, outline=ink)
    c.dashed([(185, 62), (185, 30)], ink, 1)
    c.dashed([(215, 62), (215, 30)], ink, 1)
    for dx in (-6, 0, 6):
        c.line([(200 + dx + 4 * math.sin(y / 5), y) for y in range(22, 60, 2)],
               (150, 150, 160), 1)
    c.label((262, 40), "煙出し", 11, ink, (252, 250, 242))
    # Pedestal and the lamp.
    c.polygon([(160, 300), (240, 300), (228, 236), (172, 236)], fill=stone, outline=ink)
    lamp(c, 200, 236, 40, (120, 90, 50), (90, 90, 100), (245, 160, 40))
    # Rays of light.
    for angle in range(-70, 71, 20):
        a = math.radians(angle - 90)
        c.dashed([(200 + 30 * math.cos(a), 200 + 30 * math.sin(a)),
                  (200 + 90 * math.cos(a), 200 + 90 * math.sin(a))], (230, 170, 60), 0.8, 3, 4)
    c.label((200, 316), "石の台", 11, ink, hatch)
    c.vertical_text(44, 170, "窓のない壁", 12, ink, "sans")
    c.save("gentouden_danmen.png")


def daitoudai():
    """大灯台: the stone lighthouse on the island, at night."""
    w, h = 300, 440
    c = Canvas(w, h, (0, 0, 0))
    c.gradient((0, 0, w, 330), (10, 16, 40), (40, 60, 100))
    for i in range(40):
        x, y = (i * 73) % w, (i * 41) % 300
        c.circle(x, y, 0.8, fill=(220, 220, 240))
    c.gradient((0, 330, w, h), (30, 50, 80), (10, 20, 40))
    c.polygon([(0, 380), (60, 350), (200, 345), (300, 372), (300, 440), (0, 440)],
              fill=(50, 45, 40))
    # Beams from the lamp room.
    c.polygon([(150, 82), (0, 40), (0, 120)], fill=(70, 80, 100))
    c.polygon([(150, 82), (300, 40), (300, 120)], fill=(70, 80, 100))
    # The tower.
    c.polygon([(118, 350), (182, 350), (166, 110), (134, 110)], fill=(214, 206, 190))
    for y in range(130, 350, 22):
        c.line([(134 - (y - 110) * 0.066, y), (166 + (y - 110) * 0.066, y)], (180, 172, 158), 1)
    c.rect((138, 96, 162, 110), fill=(120, 110, 100))
    c.rect((130, 60, 170, 96), fill=(255, 214, 120), outline=(120, 110, 100), width=2)
    for x in range(135, 170, 6):
        c.line([(x, 60), (x, 96)], (160, 130, 80), 1)
    flame(c, 150, 92, 22, (255, 160, 40), (255, 250, 220))
    c.polygon([(124, 62), (176, 62), (150, 38)], fill=(90, 80, 80))
    c.rect((146, 300, 154, 350), fill=(80, 60, 50))
    c.text((w - 12, h - 14), "ヴェルタ島　大灯台", 13, (230, 230, 230), "serif", anchor="rs")
    c.save("daitoudai.jpg")


def kitamirea_heimen():
    """北ミレア教会 平面図: the round hall with seven windows."""
    w, h = 400, 300
    c = Canvas(w, h, (246, 248, 252))
    ink = (30, 50, 90)
    for x in range(0, w, 16):
        c.line([(x, 0), (x, h)], (228, 234, 244), 0.5)
    for y in range(0, h, 16):
        c.line([(0, y), (w, y)], (228, 234, 244), 0.5)
    cx, cy, r = 190, 150, 100
    c.circle(cx, cy, r, fill=(222, 228, 240), outline=ink, width=6)
    c.circle(cx, cy, r - 8, fill=(246, 248, 252))
    for i in range(7):
        # Seven windows spread over the wall, the south left for the door.
        a = math.radians(90 + 30 + i * (300 / 6))
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        c.circle(x, y, 7, fill=(250, 220, 120), outline=ink)
    c.rect((cx - 14, cy + r - 8, cx + 14, cy + r + 8), fill=(246, 248, 252))
    c.line([(cx - 14, cy + r + 8), (cx + 8, cy + r - 6)], ink, 1.5)
    c.text((cx, cy + r + 14), "入口（南）", 11, ink, anchor="mt")
    c.circle(cx, cy, 14, fill=(240, 200, 120), outline=ink)
    c.text((cx, cy - 26), "灯の台", 11, ink)
    for i in range(3):
        c.rect((cx - 50 + i * 38, cy + 30, cx - 26 + i * 38, cy + 40), outline=ink, width=1)
    c.text((cx, cy + 54), "座", 10, ink)
    c.text((16, 14), "北ミレア教会　平面図", 14, ink, "serif", anchor="lt")
    c.text((320, 120), "○ 窓（七つ）", 11, ink, anchor="lm")
    compass(c, 355, 240, 16, ink, (246, 248, 252))
    c.save("kitamirea_heimen.png")


def kitamirea_shoumen():
    """北ミレア教会 正面図: the round church at night, its seven windows lit."""
    w, h = 320, 240
    c = Canvas(w, h, (0, 0, 0))
    c.gradient((0, 0, w, 170), (20, 30, 60), (60, 80, 120))
    c.gradient((0, 170, w, h), (40, 60, 90), (15, 25, 45))
    c.rect((90, 90, 230, 175), fill=(200, 196, 186))
    c.ellipse((90, 165, 230, 185), fill=(200, 196, 186))
    c.polygon([(80, 92), (240, 92), (160, 40)], fill=(110, 80, 70))
    for i in range(4):
        x = 104 + i * 36
        c.rect((x, 110, x + 16, 140), fill=(255, 210, 110))
        c.arc((x, 102, x + 16, 118), 180, 360, (255, 210, 110), 8)
    for i in range(7):
        x = 100 + i * 20
        c.line([(x, 186), (x + 8, 186)], (250, 200, 110), 1.2)
        c.line([(x + 2, 196 + (i % 3) * 6), (x + 6, 196 + (i % 3) * 6)], (250, 200, 110), 1)
    c.text((w - 10, h - 10), "北ミレア教会", 12, (230, 230, 230), "serif", anchor="rs")
    c.save("kitamirea_shoumen.jpg")


# ---------------------------------------------------------------------------------------
# Objects and emblems.

def shichitoumon():
    """七灯紋: a centre lamp ringed by seven flames inside a circle."""
    w = h = 320
    c = Canvas(w, h, (30, 26, 60))
    gold, deep = (226, 190, 90), (30, 26, 60)
    c.circle(160, 160, 140, fill=gold)
    c.circle(160, 160, 130, fill=deep)
    c.circle(160, 160, 124, outline=gold, width=2)
    for i in range(7):
        a = math.radians(-90 + i * 360 / 7)
        x, y = 160 + 88 * math.cos(a), 160 + 88 * math.sin(a)
        flame(c, x, y + 16, 34, gold)
        c.ellipse((x - 12, y + 14, x + 12, y + 20), fill=gold)
    c.circle(160, 160, 44, outline=gold, width=3)
    lamp(c, 160, 186, 44, gold, gold, gold)
    c.save("shichitoumon.png")


def aburatsubo():
    """油壺: a glazed oil jar with two ears, drawn as a plate of the encyclopedia."""
    w, h = 200, 240
    c = Canvas(w, h, (244, 238, 224))
    ink, glaze, clay = (60, 40, 30), (110, 70, 40), (190, 140, 90)
    body = []
    for i in range(61):
        t = i / 60
        y = 80 + 120 * t
        half = 22 + 52 * math.sin(math.pi * (0.15 + 0.8 * t)) ** 0.8 - 10 * t
        body.append((100 + half, y))
    body += [(200 - x, y) for x, y in reversed(body)]
    c.polygon(body, fill=clay, outline=ink, width=1.5)
    c.polygon([(p[0], p[1]) for p in body if p[1] < 150], fill=glaze)
    c.ellipse((56, 190, 144, 206), fill=clay, outline=ink, width=1.2)
    c.rect((86, 58, 114, 84), fill=glaze, outline=ink, width=1.2)
    c.ellipse((82, 52, 118, 64), fill=glaze, outline=ink, width=1.2)
    c.line([(100, 52), (100, 44)], ink, 2)
    flame(c, 100, 45, 18, (240, 150, 40), (255, 240, 200))
    for side in (-1, 1):
        # Angles run clockwise from three o'clock: 270 to 90 is the right half.
        c.arc((100 + side * 70 - 12, 86, 100 + side * 70 + 12, 114),
              270 if side > 0 else 90, 90 if side > 0 else 270, ink, 3)
    c.text((100, 226), "油壺", 13, ink, "serif")
    c.save("aburatsubo.jpg")


def junrei_in():
    """The seal of a church, as pressed into a pilgrim's book."""
    w, h = 160, 120
    c = Canvas(w, h, (248, 244, 232))
    red = (170, 40, 40)
    c.circle(80, 52, 42, outline=red, width=3)
    c.circle(80, 52, 36, outline=red, width=1)
    flame(c, 80, 54, 24, red)
    c.text((80, 66), "北ミレア", 10, red, "bold")
    c.text((80, 80), "灯巡り", 8, red)
    c.text((154, 115), "巡礼手帳の印", 9, (90, 80, 70), anchor="rs")
    c.save("junrei_in.png")


def hisuzu():
    """灯鈴: a small bell hung in a church tower."""
    w, h = 160, 200
    c = Canvas(w, h, (232, 236, 240))
    bronze, ink = (170, 120, 50), (60, 50, 40)
    c.rect((30, 20, 130, 28), fill=(110, 80, 60))
    c.line([(80, 28), (80, 50)], ink, 3)
    bell = []
    for i in range(41):
        t = i / 40
        y = 50 + 90 * t
        half = 14 + 40 * t ** 1.6
        bell.append((80 + half, y))
    bell += [(160 - x, y) for x, y in reversed(bell)]
    c.polygon(bell, fill=bronze, outline=ink, width=1.5)
    c.ellipse((26, 132, 134, 148), fill=(140, 95, 40), outline=ink, width=1.5)
    c.line([(80, 140), (80, 156)], ink, 2)
    c.circle(80, 160, 5, fill=ink)
    for r in (20, 30):
        c.arc((80 - r - 48, 80 - r, 80 + r - 48, 80 + r), 120, 240, (120, 120, 140), 1.2)
        c.arc((80 - r + 48, 80 - r, 80 + r + 48, 80 + r), 300, 60, (120, 120, 140), 1.2)
    c.text((80, 184), "灯鈴", 13, ink, "serif")
    c.save("hisuzu.png")


def rekirin():
    """暦輪: the wheel of the year, months outside and feasts inside."""
    w = h = 360
    c = Canvas(w, h, (36, 30, 28))
    wood, ink, gold = (196, 160, 110), (60, 40, 25), (240, 200, 100)
    c.circle(180, 180, 170, fill=wood, outline=ink, width=3)
    c.circle(180, 180, 120, outline=ink, width=2)
    c.circle(180, 180, 70, outline=ink, width=1.5)
    months = ["一月", "二月", "三月", "四月", "五月", "六月",
              "七月", "八月", "九月", "十月", "十一月", "十二月"]
    for i, name in enumerate(months):
        a = math.radians(-90 + i * 30)
        c.line([(180 + 120 * math.cos(a - math.radians(15)), 180 + 120 * math.sin(a - math.radians(15))),
                (180 + 170 * math.cos(a - math.radians(15)), 180 + 170 * math.sin(a - math.radians(15)))],
               ink, 1.2)
        c.text((180 + 146 * math.cos(a), 180 + 146 * math.sin(a)), name, 13, ink, "serif")
    # Day of the year, name, and where the name stands from its mark.
    feasts = [(3, "初灯", (8, 0), "lm"), (40, "原灯祭", (0, 12), "mm"),
              (280, "油納め", (0, 12), "mm"), (360, "長夜祭", (-8, 0), "rm")]
    for day, name, (dx, dy), anchor in feasts:
        a = math.radians(-90 + day * 360 / 365)
        x, y = 180 + 95 * math.cos(a), 180 + 95 * math.sin(a)
        c.circle(x, y, 4, fill=(170, 40, 40))
        c.text((x + dx, y + dy), name, 10, ink, anchor=anchor)
    c.circle(180, 180, 62, fill=(60, 40, 25))
    flame(c, 180, 196, 40, gold, (255, 245, 210))
    a = math.radians(-90 + 75)
    c.line([(180, 180), (180 + 112 * math.cos(a), 180 + 112 * math.sin(a))], gold, 3)
    c.circle(180, 180, 6, fill=gold)
    c.save("rekirin.png")


def tomoshibi_hyoushi():
    """『灯火の書』: the cover of the scripture, cloth with a gold border and the emblem."""
    w, h = 240, 320
    c = Canvas(w, h, (28, 40, 76))
    gold, cloth = (214, 180, 96), (28, 40, 76)
    for y in range(0, h, 3):
        c.line([(0, y), (w, y)], (32, 45, 82), 0.6)
    c.rect((14, 14, w - 15, h - 15), outline=gold, width=2)
    c.rect((20, 20, w - 21, h - 21), outline=gold, width=0.8)
    c.rect((150, 40, 196, 200), fill=(236, 226, 200), outline=gold, width=1.5)
    c.vertical_text(173, 52, "灯火の書", 30, (40, 30, 30))
    c.circle(82, 230, 40, outline=gold, width=2)
    for i in range(7):
        a = math.radians(-90 + i * 360 / 7)
        flame(c, 82 + 28 * math.cos(a), 230 + 28 * math.sin(a) + 6, 12, gold)
    flame(c, 82, 240, 20, gold)
    c.text((82, 290), "クェルヴォラ会", 10, gold, "serif")
    c.save("tomoshibi_hyoushi.jpg")


PICTURES = [
    borera_chizu, mirea_ko, junreiro, seitouin_haichi, seitouin_shoumen, gentouden_danmen,
    daitoudai, kitamirea_heimen, kitamirea_shoumen, shichitoumon, aburatsubo, junrei_in,
    hisuzu, rekirin, tomoshibi_hyoushi,
]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for draw in PICTURES:
        draw()


if __name__ == "__main__":
    main()
