#!/usr/bin/env python3
"""Writes every character the game can show to a text file, for cutting the
font down to them: printable ASCII, and every non-ASCII character in the text
files below the given folders (string tables, window templates, scenes, and the
sources' literals).

    font_chars.py OUT FOLDER...
"""
import pathlib
import sys

TEXT_SUFFIXES = {".json", ".csv", ".txt", ".cpp", ".h"}
# Typographic marks the text layout may produce on its own.
EXTRA = "\u2026\u00b7\u3000\u3001\u3002\uff0c\uff01\uff1f\uff1a\uff1b\uff05"


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    chars = {chr(c) for c in range(0x20, 0x7F)} | set(EXTRA)
    for folder in sys.argv[2:]:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if not path.is_file() or path.suffix not in TEXT_SUFFIXES:
                continue
            try:
                text = path.read_text(encoding="utf-8")
            except UnicodeDecodeError as e:
                print(f"font_chars: {path} is not UTF-8 text: {e}", file=sys.stderr)
                return 1
            chars.update(ch for ch in text if ord(ch) >= 0xA0)
    pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
