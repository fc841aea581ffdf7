#!/usr/bin/env python3
# Draws the launcher's logo (logo.bmp, bitmap 109) and window icon (launcher.ico, icon 114)
# from simple shapes and a built-in block font; uses only the Python standard library.
#
# Run from anywhere: python3 resources/art/draw_art.py
# The outputs are committed next to this script; rerun it after changing the drawing.

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# 5 x 7 block letters for the title; '#' is ink.
FONT = {
    'V': ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'M': ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'U': ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'N': ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
    'C': [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    ' ': [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(lerp(x, y, t) for x, y in zip(c1, c2))


class Canvas:
    """An RGBA float canvas with simple coverage-based drawing."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [[list(fill) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, color, coverage):
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        a = color[3] * min(coverage, 1.0)
        dst = self.pixels[y][x]
        out_a = a + dst[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            dst[i] = (color[i] * a + dst[i] * dst[3] * (1 - a)) / out_a
        dst[3] = out_a

    def shape(self, inside, color, samples=4):
        """Fills every pixel by the fraction of sub-samples for which inside(x, y) holds."""
        step = 1.0 / samples
        for y in range(self.height):
            for x in range(self.width):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    c = color(x, y) if callable(color) else color
                    self.blend(x, y, c, hits / (samples * samples))

    def text(self, string, left, top, scale, color, spacing=1):
        x = left
        for ch in string:
            glyph = FONT[ch]
            for row, line in enumerate(glyph):
                for col, cell in enumerate(line):
                    if cell == '#':
                        for dy in range(scale):
                            for dx in range(scale):
                                c = color(row / 6.0) if callable(color) else color
                                self.blend(x + col * scale + dx, top + row * scale + dy, c, 1.0)
            x += (5 + spacing) * scale
        return x


def text_width(string, scale, spacing=1):
    return len(string) * (5 + spacing) * scale - spacing * scale


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def crescent(cx, cy, r, ox, oy, r2):
    inner = disc(cx + ox, cy + oy, r2)
    outer = disc(cx, cy, r)
    return lambda x, y: outer(x, y) and not inner(x, y)


def ridge(height, base, peaks):
    """A mountain line: y of the ridge at x is base minus the highest of the peaks' triangles."""
    def top(x):
        best = 0.0
        for px, ph, pw in peaks:
            best = max(best, ph * max(0.0, 1.0 - abs(x - px) / pw))
        return base - best
    return lambda x, y: y >= top(x) and y < height


def star_points(canvas, stars, color):
    for x, y, size in stars:
        canvas.blend(x, y, color, 1.0)
        if size > 1:
            dim = (color[0], color[1], color[2], color[3] * 0.45)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                canvas.blend(x + dx, y + dy, dim, 1.0)


NIGHT_TOP = (18, 16, 52, 1.0)
NIGHT_LOW = (34, 78, 104, 1.0)
MOON = (246, 226, 160, 1.0)
GOLD_TOP = (255, 236, 170, 1.0)
GOLD_LOW = (214, 158, 58, 1.0)
HILL_FAR = (30, 44, 70, 1.0)
HILL_NEAR = (12, 18, 34, 1.0)


def draw_logo():
    w, h = 196, 67
    c = Canvas(w, h)
    for y in range(h):
        row = mix(NIGHT_TOP, NIGHT_LOW, y / (h - 1))
        for x in range(w):
            c.pixels[y][x] = list(row)
    star_points(c, [(70, 6, 1), (92, 4, 2), (121, 9, 1), (140, 5, 1), (163, 8, 2), (184, 4, 1),
                    (12, 9, 1), (48, 5, 2), (178, 20, 1), (8, 30, 1), (104, 12, 1)],
                (255, 255, 235, 0.9))
    # Moon with a soft halo.
    c.shape(disc(30, 24, 19), (246, 226, 160, 0.12))
    c.shape(crescent(30, 24, 14, 6, -4, 12), MOON)
    # Two ranges of hills along the bottom, with a small watchtower on the near one.
    c.shape(ridge(h, 64, [(0, 22, 40), (52, 14, 34), (110, 20, 40), (168, 16, 36), (205, 24, 30)]),
            HILL_FAR)
    c.shape(ridge(h, 68, [(24, 12, 40), (84, 8, 30), (150, 11, 44)]), HILL_NEAR)
    c.shape(lambda x, y: 146 <= x <= 151 and 47 <= y < h, HILL_NEAR)
    c.shape(lambda x, y: 144.5 <= x <= 152.5 and 45 <= y < 48, HILL_NEAR)
    c.blend(148, 50, (255, 210, 120, 1.0), 1.0)
    # Title and subtitle, each with a one-pixel shadow.
    title, scale = "VELMORA", 3
    left = 58 + (w - 58 - text_width(title, scale)) // 2
    c.text(title, left + 1, 12 + 1, scale, (0, 0, 0, 0.6))
    c.text(title, left, 12, scale, lambda t: mix(GOLD_TOP, GOLD_LOW, t))
    sub = "LAUNCHER"
    sub_left = left + (text_width(title, scale) - text_width(sub, 1, 2)) // 2
    c.text(sub, sub_left + 1, 38, 1, (0, 0, 0, 0.6), spacing=2)
    c.text(sub, sub_left, 37, 1, (200, 222, 236, 1.0), spacing=2)
    return c


def draw_icon(size):
    c = Canvas(size, size)
    s = size / 32.0
    radius = 6 * s

    def rounded(x, y):
        inset = 0.5 * s
        lo, hi = inset, size - inset
        if not (lo <= x <= hi and lo <= y <= hi):
            return False
        cx = min(max(x, lo + radius), hi - radius)
        cy = min(max(y, lo + radius), hi - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

    c.shape(rounded, lambda x, y: mix(NIGHT_TOP, NIGHT_LOW, y / size))
    c.shape(crescent(13 * s, 13 * s, 9 * s, 4 * s, -3 * s, 7.5 * s), MOON)
    c.shape(ridge(size - 0.5 * s, size - 1 * s, [(6 * s, 7 * s, 12 * s), (24 * s, 10 * s, 12 * s)]),
            HILL_NEAR)
    # Keep the hills inside the rounded square.
    for y in range(size):
        for x in range(size):
            inside = 0
            for sy in range(4):
                for sx in range(4):
                    inside += rounded(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
            c.pixels[y][x][3] *= inside / 16.0
    if size >= 32:
        star_points(c, [(int(24 * s), int(7 * s), 2), (int(20 * s), int(14 * s), 1)],
                    (255, 255, 235, 1.0))
    else:
        c.blend(12, 3, (255, 255, 235, 1.0), 1.0)
    return c


def to_byte(v):
    return max(0, min(255, int(round(v))))


def write_bmp(canvas, path):
    w, h = canvas.width, canvas.height
    row_size = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b, _ = canvas.pixels[y][x]
            row += bytes((to_byte(b), to_byte(g), to_byte(r)))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def icon_image(canvas):
    """One icon entry: a 32-bit BITMAPINFOHEADER image (double height) plus its AND mask."""
    n = canvas.width
    info = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for y in range(n - 1, -1, -1):
        for x in range(n):
            r, g, b, a = canvas.pixels[y][x]
            alpha = to_byte(a * 255)
            if alpha == 0:
                xor += b"\0\0\0\0"
            else:
                xor += bytes((to_byte(b), to_byte(g), to_byte(r), alpha))
    mask_row = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in range(n - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(n):
            if to_byte(canvas.pixels[y][x][3] * 255) == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return info + xor + mask


def write_ico(canvases, path):
    images = [icon_image(c) for c in canvases]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        dim = c.width if c.width < 256 else 0
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    with open(path, "wb") as f:
        f.write(out)


def main():
    write_bmp(draw_logo(), os.path.join(HERE, "logo.bmp"))
    write_ico([draw_icon(n) for n in (48, 32, 16)], os.path.join(HERE, "launcher.ico"))


if __name__ == "__main__":
    main()
