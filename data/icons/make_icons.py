#!/usr/bin/env python3
"""Writes the program's icon, a four-grey-level sprite, as an SVG and as PNGs of the sizes the
desktop asks for. Run it from anywhere; it writes beside itself."""

import os
import struct
import zlib

# 16 x 16 pixels: '.' transparent, '0' to '3' the four grey levels a sprite has.
GRID = [
    ".11111111111111.",
    "1000000000000001",
    "1011111111111101",
    "1011111111111101",
    "1011111331111101",
    "1011113333111101",
    "1011133333311101",
    "1011330330331101",
    "1011333333331101",
    "1011112112111101",
    "1011121221211101",
    "1011212112121101",
    "1011111111111101",
    "1011111111111101",
    "1000000000000001",
    ".11111111111111.",
]
LEVELS = {"0": (0, 0, 0), "1": (64, 64, 64), "2": (128, 128, 128), "3": (192, 192, 192)}
SIZES = [16, 32, 48, 64, 128, 256]
HERE = os.path.dirname(os.path.abspath(__file__))


def rgba(ch):
    if ch == ".":
        return (0, 0, 0, 0)
    return LEVELS[ch] + (255,)


def write_png(path, size):
    scale = size // len(GRID)
    rows = []
    for y in range(size):
        line = GRID[y // scale]
        row = bytearray([0])  # no filter
        for x in range(size):
            row.extend(rgba(line[x // scale]))
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) +
                  chunk(b"IEND", b""))


def write_svg(path):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
             'viewBox="0 0 16 16" shape-rendering="crispEdges">']
    for y, line in enumerate(GRID):
        x = 0
        while x < len(line):
            ch = line[x]
            run = 1
            while x + run < len(line) and line[x + run] == ch:
                run += 1
            if ch != ".":
                r, g, b = LEVELS[ch]
                parts.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" '
                             f'fill="#{r:02x}{g:02x}{b:02x}"/>')
            x += run
    parts.append("</svg>")
    with open(path, "w") as out:
        out.write("\n".join(parts) + "\n")


if __name__ == "__main__":
    for size in SIZES:
        write_png(os.path.join(HERE, f"tavimo-{size}.png"), size)
    write_svg(os.path.join(HERE, "tavimo.svg"))
