#!/usr/bin/env python3
"""Assembles the page's site from the build's outputs. Every file but the
page's address (index.html) and its service worker (sw.js) gets a name that
carries a hash of its content, so a server may let browsers keep it for good;
index.html names this build's files, and sw.js keeps exactly them for offline
play. Compressed copies (NAME.gz) go beside the files worth compressing.

    site.py OUT_DIR PAGE_DIR ICON_DIR STRINGS_JSON FILE...

FILE are the game's own files (its code, its JavaScript, the packed assets and
their loader), placed as they are named. OUT_DIR is emptied first.
"""
import gzip
import hashlib
import html
import json
import pathlib
import re
import shutil
import sys

PAGE_FILES = ["page.js", "page.css"]
ICON_FILES = ["icon-192.png", "icon-512.png", "icon-maskable-512.png", "apple-touch-icon.png", "favicon.ico"]
COMPRESS = {".js", ".wasm", ".data", ".css", ".html", ".webmanifest", ".ico"}
# The home screen's background: the splash, the bars and the icons' ground.
THEME = "#1F2A50"


def hashed(name: str, content: bytes) -> str:
    digest = hashlib.sha256(content).hexdigest()[:12]
    stem, dot, ext = name.partition(".")
    return f"{stem}.{digest}.{ext}" if dot else f"{name}.{digest}"


def title(strings: pathlib.Path) -> str:
    rows = json.loads(strings.read_text(encoding="utf-8"))
    rows = rows.get("configs", rows) if isinstance(rows, dict) else rows
    for row in rows if isinstance(rows, list) else []:
        if isinstance(row, dict) and row.get("key") == "GameTitle" and isinstance(row.get("en"), str):
            return row["en"]
    raise ValueError("no GameTitle with an English text")


def manifest(name: str, files: dict) -> bytes:
    icons = [
        {"src": files["icon-192.png"], "sizes": "192x192", "type": "image/png", "purpose": "any"},
        {"src": files["icon-512.png"], "sizes": "512x512", "type": "image/png", "purpose": "any"},
        {"src": files["icon-maskable-512.png"], "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
    ]
    return json.dumps({
        "id": "./",
        "name": name,
        "short_name": name,
        "description": "Aim, bounce, reveal the picture: an arcade puzzle of 113 levels.",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "theme_color": THEME,
        "background_color": THEME,
        "categories": ["games"],
        "icons": icons,
    }, indent=2).encode() + b"\n"


def main() -> int:
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    out, page, icons, strings = (pathlib.Path(a) for a in sys.argv[1:5])
    game = [pathlib.Path(a) for a in sys.argv[5:]]
    try:
        name = title(strings)
        sources = {f: page / f for f in PAGE_FILES}
        sources.update({f: icons / f for f in ICON_FILES})
        sources.update({p.name: p for p in game})
        contents = {f: p.read_bytes() for f, p in sources.items()}
        index = (page / "index.html").read_text(encoding="utf-8")
        worker = (page / "sw.js").read_text(encoding="utf-8")
    except (OSError, ValueError) as e:
        print(f"site: {e}", file=sys.stderr)
        return 1

    files = {f: hashed(f, c) for f, c in contents.items()}
    contents["manifest.webmanifest"] = manifest(name, files)
    files["manifest.webmanifest"] = hashed("manifest.webmanifest", contents["manifest.webmanifest"])

    for f, target in files.items():
        index = index.replace(f"@{f}@", target)
    index = index.replace("@THEME@", THEME)
    # What the page asks for by its plain name (the game's code finds its files so).
    index = index.replace("@FILES@", html.escape(json.dumps({f: files[f] for f in sorted(files)}), quote=True))
    if re.search(r"@[\w.-]+@", index):
        print("site: index.html names a file that the build does not make", file=sys.stderr)
        return 1

    version = hashlib.sha256("".join(sorted(files.values())).encode() + index.encode()).hexdigest()[:12]
    worker = worker.replace('"@VERSION@"', json.dumps(version))
    worker = worker.replace('["@FILES@"]', json.dumps(sorted(files.values())))

    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    written = {files[f]: c for f, c in contents.items()}
    written["index.html"] = index.encode()
    written["sw.js"] = worker.encode()
    for f, c in written.items():
        (out / f).write_bytes(c)
        if pathlib.Path(f).suffix in COMPRESS:
            (out / (f + ".gz")).write_bytes(gzip.compress(c, 9, mtime=0))
    print(f"site: {len(written)} files in {out}, version {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
