#!/usr/bin/python3
"""Finds the status icon in a screenshot of a panel and measures how clearly it stands out.

    icon-contrast.py <before.png> <after.png> <top> <bottom> <icon size> [<left> <right>]

<before.png> shows the panel without our item, <after.png> with it; only the band of rows
<top>..<bottom> (the panel) and, when given, of columns <left>..<right> is searched, so that a
clock ticking elsewhere on the panel is not taken for the item. The item is what changed
between the two; its icon is the leftmost <icon size> columns of it (hosts that draw a label
draw it to the right of the icon). The panel around the icon is the colour most pixels of that
square and of a 4 px ring around it have (a host may give its tray a background of its own);
the icon's dots are the changed pixels of any other colour in the square.

Prints one line, "x y width height contrast #panel", the icon's box in screen pixels, the WCAG
contrast ratio (1 to 21) between the panel and the icon's most distinct dot pixels (the tenth
of them that stand out most from the panel: on a dark panel, the brightest), and the panel's colour
there. Exits 1 when
nothing changed in the band.
"""

import sys
from collections import Counter

from PIL import Image, ImageChops

# Channels closer than this to the before picture count as unchanged (compression, blending
# of the panel's own gradient).
THRESHOLD = 24


def luminance(rgb):
    def linear(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = max(a, b), min(a, b)
    return (high + 0.05) / (low + 0.05)


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def main(argv):
    if len(argv) not in (6, 8):
        print(__doc__, file=sys.stderr)
        return 2
    before = Image.open(argv[1]).convert("RGB")
    after = Image.open(argv[2]).convert("RGB")
    top, bottom, size = int(argv[3]), int(argv[4]), int(argv[5])
    left, right = (int(argv[6]), int(argv[7])) if len(argv) == 8 else (0, after.width)
    diff = ImageChops.difference(before, after).convert("L").point(
        lambda v: 255 if v > THRESHOLD else 0)
    band = diff.crop((left, top, right, bottom))
    box = band.getbbox()
    if box is None:
        print("nothing changed on the panel", file=sys.stderr)
        return 1
    x0 = left + box[0]
    # The rows of the icon: those that changed within its columns.
    column = diff.crop((x0, top, x0 + size, bottom)).getbbox()
    y0, y1 = top + column[1], top + column[3]
    x1 = x0 + column[2]
    # The panel behind the icon is the colour most of the square and a 4 px ring around it
    # show (a host may give its tray a background of its own); the dots are the changed
    # pixels of another colour.
    pixels = after.load()
    changed = diff.load()
    around = Counter()
    dots = []
    for y in range(max(0, y0 - 4), min(after.height, y1 + 4)):
        for x in range(max(0, x0 - 4), min(after.width, x1 + 4)):
            around[pixels[x, y]] += 1
            if x0 <= x < x1 and y0 <= y < y1 and changed[x, y]:
                dots.append(pixels[x, y])
    panel = around.most_common(1)[0][0]
    background = luminance(panel)
    ratios = sorted((contrast(luminance(p), background) for p in dots if p != panel),
                    reverse=True) or [1.0]
    distinct = ratios[: max(1, len(ratios) // 10)]
    figure = sum(distinct) / len(distinct)
    print(x0, y0, x1 - x0, y1 - y0, f"{figure:.2f}", "#%02x%02x%02x" % panel)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
