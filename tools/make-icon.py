#!/usr/bin/env python3
"""Turns a screenshot of the game into its icon: the centre square, scaled down by area
averaging, with rounded corners. Standard library only (zlib), so it runs wherever the game builds.

    tools/make-icon.py SHOT.png ICON.png [SIZE]
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing are read")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    pixels = [[tuple(row[x * channels:x * channels + 3]) for x in range(width)] for row in rows]
    return width, height, pixels


def write_png(path, size, rgba_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def corner_alpha(x, y, size, radius):
    """Coverage of pixel (x, y) by a square with rounded corners, sampled 4 x 4."""
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            cx = min(max(px, radius), size - radius)
            cy = min(max(py, radius), size - radius)
            hits += (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius
    return hits / 16


def main():
    shot, out = sys.argv[1], sys.argv[2]
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 256
    width, height, pixels = read_png(shot)
    side = min(width, height)
    left, top = (width - side) // 2, (height - side) // 2
    radius = size * 0.18
    rows = []
    for y in range(size):
        y0, y1 = top + y * side / size, top + (y + 1) * side / size
        row = bytearray()
        for x in range(size):
            x0, x1 = left + x * side / size, left + (x + 1) * side / size
            total, weight = [0.0, 0.0, 0.0], 0.0
            for sy in range(int(y0), min(int(y1 + 0.999), height)):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(int(x1 + 0.999), width)):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    p = pixels[sy][sx]
                    total = [t + w * c for t, c in zip(total, p)]
                    weight += w
            row += bytes(round(t / weight) for t in total)
            row.append(round(255 * corner_alpha(x, y, size, radius)))
        rows.append(row)
    write_png(out, size, rows)


if __name__ == "__main__":
    main()
