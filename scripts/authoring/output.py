"""Where generated files go and how they are written. Every generator writes
whole files under one assets folder: the repository's assets/ by default, or the
folder given by --out (the regeneration check writes into a scratch folder)."""

import argparse
import json
import os
import struct
import zlib

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(REPO, "assets")


def out_dir(description):
    """The assets folder to write into, from the command line."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--out", default=ASSETS, help="assets folder to write into (default: %(default)s)")
    return parser.parse_args().out


def dumps(data, depth=0):
    """JSON with every value that fits in a short line kept on one line."""
    flat = json.dumps(data, ensure_ascii=False)
    if len(flat) + depth <= 110 or not isinstance(data, (list, dict)) or not data:
        return flat
    pad = " " * (depth + 1)
    if isinstance(data, list):
        items = [pad + dumps(v, depth + 1) for v in data]
        return "[\n" + ",\n".join(items) + "\n" + " " * depth + "]"
    items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, depth + 1) for k, v in data.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * depth + "}"


def write_json(root, path, data):
    """Writes `data` to root/path (folders made as needed)."""
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(dumps(data) + "\n")


def write_png(path, w, h, rgba):
    """Writes w x h pixels (bytes r, g, b, a row by row) as an 8-bit RGBA PNG, with no
    time stamp, so the same pixels always give the same bytes."""
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))
