#!/usr/bin/env python3
"""Draws the number pictures of the multiplier gates ("x2", "x4", ...) as PNGs.

Glyphs come from a small bitmap font, supersampled for smooth edges, white with a
soft dark outline so they read on any gate colour. Run from the repository root.
"""
import struct
import zlib

FONT = {
    'x': ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
    '2': ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    '3': ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    '4': ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    '5': ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    '6': ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    '8': ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
}
CELL = 5          # output pixels per font pixel
SS = 4            # supersampling per output pixel
W, H = 80, 44     # image size in pixels (0.8 x 0.44 world units)


def coverage(text):
    cols = sum(len(FONT[c][0]) for c in text) + len(text) - 1
    ox = (W - cols * CELL) / 2
    oy = (H - 7 * CELL) / 2
    on = set()
    x = 0
    for c in text:
        for r, row in enumerate(FONT[c]):
            for k, bit in enumerate(row):
                if bit == '1':
                    on.add((x + k, r))
        x += len(FONT[c][0]) + 1

    def inside(px, py, grow):
        fx = (px - ox) / CELL
        fy = (py - oy) / CELL
        for (gx, gy) in on:
            if gx - grow <= fx < gx + 1 + grow and gy - grow <= fy < gy + 1 + grow:
                return True
        return False

    img = []
    for y in range(H):
        row = []
        for x in range(W):
            body = edge = 0
            for sy in range(SS):
                for sx in range(SS):
                    px, py = x + (sx + 0.5) / SS, y + (sy + 0.5) / SS
                    if inside(px, py, 0):
                        body += 1
                    elif inside(px, py, 0.35):
                        edge += 1
            n = SS * SS
            row.append((body / n, edge / n))
        img.append(row)
    return img


def png(path, img):
    raw = bytearray()
    for row in img:
        raw.append(0)
        for body, edge in row:
            a = min(1.0, body + edge * 0.6)
            v = int(255 * (body / a if a > 0 else 0) + 40 * (1 - (body / a if a > 0 else 0)))
            raw += bytes([v, v, v, int(255 * a)])

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


for n in (2, 3, 4, 5, 6, 8):
    png(f'assets/sprites/gate_x{n}.png', coverage(f'x{n}'))
