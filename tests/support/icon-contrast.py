#!/usr/bin/python3
"""Finds the status icon in a screenshot of a panel and measures how clearly it stands out.

    icon-contrast.py <before.png> <after.png> <top> <bottom> <icon size> [<left> <right>]

<before.png> shows the panel without our item, <after.png> with it; only the band of rows
<top>..<bottom> (the panel) and, when given, of columns <left>..<right> is searched, so that a
clock ticking elsewhere on the panel is not taken for the item. The item is what changed
between the two. The panel around it is the colour most pixels of that and of a 4 px ring
around it have (a host may give its tray a background of its own); the icon's dots are the
changed pixels of any colour but that one and the bar's, and the icon is the leftmost
<icon size> columns of them (hosts that draw a label draw it to the right of the icon).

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
    pixels = after.load()
    changed = diff.load()
    # The panel behind the icon is the colour most of what changed and a 4 px ring around it
    # show (a host may give its tray a background of its own, and grow it for the new item:
    # waybar pads its tray box, so the box changes wider than the icon). The icon is what
    # changed to neither that colour nor the bar's own.
    x0, y0, x1, y1 = left + box[0], top + box[1], left + box[2], top + box[3]
    around = Counter(pixels[x, y] for y in range(max(0, y0 - 4), min(after.height, y1 + 4))
                     for x in range(max(0, x0 - 4), min(after.width, x1 + 4)))
    panel = around.most_common(1)[0][0]
    bar = Counter(after.crop((left, top, right, bottom)).getdata()).most_common(1)[0][0]
    icon = [(x, y) for y in range(y0, y1) for x in range(x0, x1)
            if changed[x, y] and pixels[x, y] not in (panel, bar)]
    if not icon:
        print("nothing but the panel's own colours changed", file=sys.stderr)
        return 1
    # The icon's columns: the leftmost <icon size> of it (a label follows to its right).
    x0 = min(x for x, _ in icon)
    icon = [(x, y) for x, y in icon if x < x0 + size]
    x1 = max(x for x, _ in icon) + 1
    y0, y1 = min(y for _, y in icon), max(y for _, y in icon) + 1
    background = luminance(panel)
    ratios = sorted((contrast(luminance(pixels[x, y]), background) for x, y in icon),
                    reverse=True)
    distinct = ratios[: max(1, len(ratios) // 10)]
    figure = sum(distinct) / len(distinct)
    print(x0, y0, x1 - x0, y1 - y0, f"{figure:.2f}", "#%02x%02x%02x" % panel)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
