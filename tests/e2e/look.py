"""The end-to-end scripts' checks on screenshots: the window's layout rules in pixels, colour
probes and comparisons of regions. Run as look.py COMMAND ARGS, COMMAND one of the functions
named at the end."""

import math, sys
from PIL import Image, ImageChops

def px(twips):
    # Twips to whole pixels, 15 to a pixel, halves rounded up, as the window rounds them.
    return int(math.floor(twips / 15 + 0.5))

def reported(twips):
    # What a control reports after a length was set on it: whole pixels.
    return px(twips) * 15

def hit_list_height(hits, H):
    if hits < 4:
        return 1100
    if hits < 8:
        return 2100
    if hits < 11:
        return 3200
    return (H - 2500) / 2

def layout(cx, cy, W, H, variant, hits):
    """Places of the controls in screen pixels, from the window's outer size W x H in twips
    and the client area's top-left corner. hits: "mode" right after a mode command, or the
    number of hits that the display sized the hit list by."""
    cx, cy, W, H = int(cx), int(cy), float(W), float(H)
    places = {}
    # The mode layout: each step reads what the earlier steps' controls report.
    L = reported((H - 2500) / 2)
    text1_top = 700 + L + 60
    text1_height = H - reported(text1_top) - 2000
    lists_top = 700 + L + 60 + (H - reported(text1_top) - 2000)
    lists_height = H - L - reported(text1_height) - 1600
    body = variant == "body"
    places["List2"] = (360, lists_top, W - 1000 if body else (W - 700) / 2 - 10, lists_height)
    places["List4"] = (W / 2, lists_top, (W - 700) / 2 - 10 if body else (W - 700) / 2,
                       lists_height)
    list1_height = (H - 2500) / 2
    if hits != "mode":
        # The display sizes the hit list by the hits and lays out what lies under it.
        list1_height = hit_list_height(int(hits), H)
        L = reported(list1_height)
        text1_top = 700 + L + 60
        text1_height = H - reported(text1_top) - 2000
    places["List1"] = (360, 700, W - 700, list1_height)
    places["Text1"] = (360, text1_top, W - 700, text1_height)
    places["Image2"] = (360, 700 + L, W - 700, 60)
    places["Text4"] = (360, 240, 3015, 375)
    places["Text3"] = (3600, 240, 3135, 375)
    places["Label2"] = (7680, 360, 450, 180)
    places["List3"] = (360, 200, W - 700, H - 1220)
    for name, (left, top, width, height) in places.items():
        print("%s=(%d %d %d %d)" % (name, cx + px(left), cy + px(top), px(width), px(height)))

def cover(cx, cy, W, H):
    cx, cy, W, H = int(cx), int(cy), float(W), float(H)
    left, top = (W - 6015) / 2, (H - 6255) / 2 - 500
    print("Picture1=(%d %d %d %d)" % (cx + px(left), cy + px(top), px(6015), px(6255)))
    print("Label1=(%d %d %d %d)" % (cx + px((W - 8655) / 2), cy + px(top + 6255 + 200),
                                    px(8655), px(240)))

def near(pixel, colour, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))

def probe(shot, *specs):
    """Each spec NAME:X:Y:WIDTH:HEIGHT:MODE:RRGGBB[:TOLERANCE] tests a rectangle of the screen.
    is: three in four of its pixels have the colour (give or take TOLERANCE in each channel,
    10 unless given); not: fewer than one in four; drawn: most have it but some do not (text
    on the colour); some: at least a few pixels have it."""
    image = Image.open(shot).convert("RGB")
    failures = []
    for spec in specs:
        name, x, y, w, h, mode, colour, *tolerance = spec.split(":")
        x, y, w, h = int(x), int(y), max(1, int(w)), max(1, int(h))
        tolerance = int(tolerance[0]) if tolerance else 10
        want = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        pixels = list(image.crop((x, y, x + w, y + h)).getdata())
        hits = sum(near(p, want, tolerance) for p in pixels)
        share = hits / len(pixels)
        ok = {"is": share >= 0.75, "not": share < 0.25, "drawn": 0.5 <= share <= 0.995,
              "some": hits >= 8}[mode]
        if not ok:
            failures.append("%s (%d,%d %dx%d) %s #%s: %.0f%%" % (name, x, y, w, h, mode, colour,
                                                                100 * share))
    print("; ".join(failures))
    sys.exit(1 if failures else 0)

def same(a, b, x, y, w, h, tolerance=0, bx=None, by=None):
    """Whether the rectangle at x, y of screenshot a agrees with the one at bx, by (x, y unless
    given) of screenshot b, or with picture file b; tolerance: the mean difference allowed."""
    x, y, w, h = int(x), int(y), int(w), int(h)
    first = Image.open(a).convert("RGB")
    other = Image.open(b).convert("RGB")
    if other.size != first.size:
        bx, by = 0, 0
    bx, by = int(x if bx is None else bx), int(y if by is None else by)
    first = first.crop((x, y, x + w, y + h))
    second = other.crop((bx, by, bx + w, by + h))
    difference = ImageChops.difference(first, second)
    mean = sum(difference.convert("L").getdata()) / (w * h)
    sys.exit(0 if mean <= float(tolerance) else 1)

def identical(a, b, x, y, w, h):
    """Whether two screenshots agree to the last bit in the rectangle."""
    x, y, w, h = int(x), int(y), int(w), int(h)
    box = (x, y, x + w, y + h)
    first, second = (Image.open(f).convert("RGB") for f in (a, b))
    sys.exit(0 if ImageChops.difference(first.crop(box), second.crop(box)).getbbox() is None
             else 1)

def twips_to_pixels(expression):
    """A length in twips, given as an arithmetic expression, in whole pixels."""
    print(px(eval(expression)))

{"layout": layout, "cover": cover, "probe": probe, "same": same, "identical": identical,
 "px": twips_to_pixels}[sys.argv[1]](*sys.argv[2:])
