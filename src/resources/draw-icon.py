#!/usr/bin/env python3
"""Draws the program's icon, a peanut seedling on a ridge of soil (青垄: the green ridge),
and writes it as a Windows .ico with 16, 24, 32, 48, 64, 128 and 256 px images.

    python3 src/resources/draw-icon.py [OUT.ico [PREVIEW_DIR]]

Standard library only. The drawing is one set of shapes in a unit square (y down), each
size rendered on its own with supersampling; below 48 px the strokes are widened and
snapped to whole pixels so that the stem and the ridge stay crisp, and the leaf veins
are left out. The output is deterministic: running the script again gives the same bytes,
so the committed tarvo.ico is what the script draws. With PREVIEW_DIR, every size is
also written there as icon-<size>.png.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

SIZES = (16, 24, 32, 48, 64, 128, 256)


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


LEAF_LEFT = rgb("#5cb947")
LEAF_RIGHT = rgb("#3f9f3a")
LEAF_EDGE = rgb("#1f6526")
VEIN = rgb("#b7e39a")
STEM = rgb("#2f7d32")
SOIL = rgb("#9a6434")
SOIL_TOP = rgb("#6a3f1c")
SOIL_LIGHT = rgb("#b98250")


class Leaf:
    """A leaf from base to tip: a chord, a bow of its midline and a half-width profile
    t^a (1-t)^b, widest a little below the middle."""

    def __init__(self, base, tip, half_width, bow, colour):
        self.bx, self.by = base
        dx, dy = tip[0] - base[0], tip[1] - base[1]
        self.length = math.hypot(dx, dy)
        self.ux, self.uy = dx / self.length, dy / self.length
        self.half_width = half_width
        self.bow = bow
        self.colour = colour
        a, b = 0.75, 1.1
        self.a, self.b = a, b
        peak = a / (a + b)
        self.norm = 1.0 / (peak ** a * (1 - peak) ** b)

    def local(self, x, y):
        px, py = x - self.bx, y - self.by
        t = (px * self.ux + py * self.uy) / self.length
        v = -px * self.uy + py * self.ux
        return t, v - self.bow * 4 * t * (1 - t)

    def width_at(self, t):
        if t <= 0 or t >= 1:
            return 0.0
        return self.half_width * self.norm * t ** self.a * (1 - t) ** self.b


def design(size):
    """The shapes for one size, in pixel units."""
    s = float(size)
    small = size < 48

    def stroke(w_unit, minimum):
        w = max(w_unit * s, minimum)
        return float(round(w)) if small else w

    def snap(c, w):
        # A stroke of odd whole width is centred on a pixel centre, of even width on an edge.
        if not small:
            return c
        return math.floor(c) + 0.5 if int(w) % 2 else float(round(c))

    stem_w = stroke(0.065, 1.0)
    stem_x = snap(0.5 * s, stem_w)
    ridge_top = 0.775 * s
    ridge_line = stroke(0.035, 1.0)
    leaves = [
        Leaf((stem_x - 0.01 * s, 0.50 * s), (0.07 * s, 0.27 * s), 0.135 * s, -0.05 * s, LEAF_LEFT),
        Leaf((stem_x + 0.01 * s, 0.47 * s), (0.94 * s, 0.12 * s), 0.15 * s, 0.05 * s, LEAF_RIGHT),
    ]
    return {
        "size": s,
        "small": small,
        "stem_x": stem_x,
        "stem_w": stem_w,
        "stem_top": 0.47 * s,
        "ridge_top": ridge_top,
        "ridge_line": ridge_line,
        "ridge_foot": float(round(0.95 * s)) if small else 0.95 * s,
        "leaf_edge": max(0.022 * s, 0.75 if size > 16 else 0.6),
        "vein_w": 0.014 * s,
        "leaves": leaves,
    }


def ridge_surface(d, x):
    """The ridge's upper edge: a low arch across the icon, highest under the stem."""
    s = d["size"]
    u = (x - 0.5 * s) / (0.47 * s)
    if abs(u) >= 1:
        return None
    return d["ridge_top"] + 0.13 * s * u * u


def sample(d, x, y):
    """The colour and opacity at one point: the topmost shape that holds it."""
    s = d["size"]
    # Leaves, right over left, with a darker rim and (at larger sizes) a pale midrib.
    for leaf in reversed(d["leaves"]):
        t, v = leaf.local(x, y)
        w = leaf.width_at(t)
        if abs(v) < w:
            if w - abs(v) < d["leaf_edge"]:
                return LEAF_EDGE
            if not d["small"] and 0.04 < t < 0.85 and abs(v) < d["vein_w"] * (1 - t):
                return VEIN
            return leaf.colour
    # The stem, from the ridge up into the leaves' bases.
    if abs(x - d["stem_x"]) < d["stem_w"] / 2 and d["stem_top"] <= y <= d["ridge_top"] + 0.02 * s:
        return STEM
    # The ridge: a dark crest line, a lighter band below it, then the soil down to its foot.
    top = ridge_surface(d, x)
    foot = d["ridge_foot"]
    if top is not None and top <= y <= foot:
        if y < top + d["ridge_line"]:
            return SOIL_TOP
        if not d["small"] and y < top + d["ridge_line"] + 0.04 * s and abs(x - 0.5 * s) < 0.30 * s:
            return SOIL_LIGHT
        return SOIL
    return None


def render(size):
    d = design(size)
    n = 4 if size >= 128 else 8
    pixels = bytearray(size * size * 4)
    for py in range(size):
        for px in range(size):
            r = g = b = 0.0
            hits = 0
            for j in range(n):
                y = py + (j + 0.5) / n
                for i in range(n):
                    c = sample(d, px + (i + 0.5) / n, y)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        hits += 1
            o = (py * size + px) * 4
            if hits:
                pixels[o:o + 4] = bytes((round(r / hits), round(g / hits), round(b / hits),
                                         round(255 * hits / (n * n))))
    return pixels


def png(size, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    # Filter type 0 on every row: the flat colours of the drawing compress best unfiltered.
    rows = b"".join(b"\0" + bytes(rgba[y * size * 4:(y + 1) * size * 4]) for y in range(size))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def dib(size, rgba):
    """A 32-bit icon image: BITMAPINFOHEADER (height doubled for the mask), BGRA rows
    bottom-up, then the 1-bit AND mask, set where the image is fully transparent."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row_mask = bytearray(stride)
        for x in range(size):
            o = (y * size + x) * 4
            r, g, b, a = rgba[o:o + 4]
            colour += bytes((b, g, r, a))
            if a == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    return header + bytes(colour) + bytes(mask)


def ico(images):
    """ICONDIR, one entry per image, then the images; 256 px as PNG, the others as DIBs."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for size, rgba in images:
        blob = png(size, rgba) if size >= 256 else dib(size, rgba)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


def main():
    here = Path(__file__).resolve().parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else here / "tarvo.ico"
    preview = Path(sys.argv[2]) if len(sys.argv) > 2 else None
    images = [(size, render(size)) for size in SIZES]
    out.write_bytes(ico(images))
    if preview:
        preview.mkdir(parents=True, exist_ok=True)
        for size, rgba in images:
            (preview / f"icon-{size}.png").write_bytes(png(size, rgba))


if __name__ == "__main__":
    main()
