#!/usr/bin/env python3
"""Draws the application icon: a yellow speech bubble with grey text lines on
a pale cream ground, near-black outlines. Four colours, no transparency.
Writes quorvel.png (40 x 40) and quorvel-240.png (the same pixels, 6 x).
With --cpp FILE: the pixels as a C++ source, for the program's window icon.
With --hicolor DIR NAME: DIR/<n>x<n>/apps/NAME.png at the desktop's usual
icon sizes, each pixel the average of the drawing's pixels it covers."""
import os
import struct
import sys
import zlib

CREAM, BLACK, GREY, YELLOW = (0xFB, 0xF3, 0xD5), (0x1C, 0x1C, 0x1C), (0x8A, 0x8A, 0x8A), (0xF5, 0xC8, 0x1B)
SIZE = 40


def draw():
    px = [[CREAM] * SIZE for _ in range(SIZE)]

    def inside_bubble(x, y):
        left, top, right, bottom, r = 4, 5, 35, 27, 6
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + r), right - r)
        cy = min(max(y, top + r), bottom - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    def inside_tail(x, y):  # from the bubble's lower edge down to the left
        return 27 <= y <= 35 and 9 - (y - 27) // 2 <= x <= 17 - (y - 27)

    shape = [[inside_bubble(x, y) or inside_tail(x, y) for x in range(SIZE)] for y in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not shape[y][x]:
                continue
            edge = any(not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE and shape[y + dy][x + dx])
                       for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            px[y][x] = BLACK if edge else YELLOW
    for y, (x0, x1) in ((11, (10, 29)), (15, (10, 26)), (19, (10, 22))):
        for yy in (y, y + 1):
            for x in range(x0, x1 + 1):
                px[yy][x] = GREY
    return px


HICOLOR_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def resample(px, size):
    """The drawing at size x size, by the area each new pixel covers."""
    n = 8  # samples per pixel and direction
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = px[((y * n + sy) * SIZE) // (size * n)][((x * n + sx) * SIZE) // (size * n)]
                    for i in range(3):
                        acc[i] += c[i]
            row.append(tuple((a + n * n // 2) // (n * n) for a in acc))
        out.append(row)
    return out


def write_png(path, px, scale):
    size = len(px) * scale
    rows = b"".join(b"\x00" + bytes(c for x in range(size) for c in px[y // scale][x // scale]) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    pixels = draw()
    if len(sys.argv) == 4 and sys.argv[1] == "--hicolor":
        for n in HICOLOR_SIZES:
            folder = os.path.join(sys.argv[2], f"{n}x{n}", "apps")
            os.makedirs(folder, exist_ok=True)
            write_png(os.path.join(folder, sys.argv[3] + ".png"), resample(pixels, n), 1)
        sys.exit(0)
    if len(sys.argv) == 3 and sys.argv[1] == "--cpp":
        # The window's icon as pixels in the program: shown without any image
        # decoder, so that no image-format plugin is looked for at start.
        data = bytes(c for row in pixels for p in row for c in p)
        with open(sys.argv[2], "w", encoding="ascii") as out:
            out.write("// Drawn by assets/make_icon.py: %d x %d, RGB.\n" % (SIZE, SIZE))
            out.write("extern const int kProgramIconSize = %d;\n" % SIZE)
            out.write("extern const unsigned char kProgramIconPixels[] = {\n")
            for i in range(0, len(data), 24):
                out.write("  " + ", ".join(str(b) for b in data[i:i + 24]) + ",\n")
            out.write("};\n")
        sys.exit(0)
    write_png("quorvel.png", pixels, 1)
    write_png("quorvel-240.png", pixels, 6)
