#!/usr/bin/env python3
"""Draws the page's icons from the home screen's emblem (the tiles of a picture,
some still hidden, and the ball), read from the home window's template, on the
home screen's background colour, with ImageMagick's convert:

    icon-192.png, icon-512.png   the app's icon: a rounded square
    icon-maskable-512.png        full bleed, the emblem inside the middle 80 %
                                 that every launcher's mask keeps
    apple-touch-icon.png         180 x 180, full bleed (the system rounds it)
    favicon.ico                  16, 32 and 48 pixels

    icons.py HOME_WINDOW_JSON OUT_DIR [CONVERT]
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile


class TemplateError(Exception):
    pass


def find(node, name, path=""):
    here = f"{path}/{node.get('name', '?')}"
    if node.get("name") == name:
        return node, here
    for child in node.get("children", []):
        found = find(child, name, here)
        if found:
            return found
    return None


def component(node, kind, where):
    for c in node.get("components", []):
        if c.get("type") == kind:
            return c
    raise TemplateError(f"{where} has no {kind}")


def rect(node, where):
    t = component(node, "RectTransform", where)
    try:
        w, h = (float(v) for v in t["sizeDelta"])
        x, y = (float(v) for v in t.get("anchoredPosition", [0, 0]))
    except (KeyError, TypeError, ValueError) as e:
        raise TemplateError(f"{where}: RectTransform needs sizeDelta and anchoredPosition as [x, y] ({e})")
    return x, y, w, h


def colour(node, where):
    value = component(node, "Image", where).get("color", "#FFFFFF")
    if not isinstance(value, str) or not value.startswith("#") or len(value) not in (7, 9):
        raise TemplateError(f"{where}: Image.color should be #RRGGBB or #RRGGBBAA, not {value!r}")
    return value


def emblem_shapes(template):
    """The emblem as shapes in its own units, y down, centred on (0, 0), and the
    background colour: [(kind, colour, x, y, w, h, radius)], bottom first."""
    root = template.get("root")
    if not isinstance(root, dict):
        raise TemplateError("the template has no root object")
    found = find(root, "Emblem")
    if not found:
        raise TemplateError("no Emblem object in the home window")
    emblem, where = found
    found = find(root, "Background")
    if not found:
        raise TemplateError("no Background object in the home window")
    background = colour(*found)
    _, _, w, h = rect(emblem, where)
    image = component(emblem, "Image", where)
    shapes = [("rect", colour(emblem, where), 0.0, 0.0, w, h, float(image.get("cornerRadius", 0)))]
    for child in emblem.get("children", []):
        at = f"{where}/{child.get('name', '?')}"
        x, y, cw, ch = rect(child, at)
        img = component(child, "Image", at)
        kind = "circle" if img.get("sprite") == "circle" else "rect"
        shapes.append((kind, colour(child, at), x, -y, cw, ch, float(img.get("cornerRadius", 0))))
    return background, shapes


def draw_args(shapes, size, fill):
    """convert's drawing of the shapes scaled so that they take `fill` of `size`."""
    left = min(x - w / 2 for _, _, x, _, w, _, _ in shapes)
    right = max(x + w / 2 for _, _, x, _, w, _, _ in shapes)
    top = min(y - h / 2 for _, _, _, y, _, h, _ in shapes)
    bottom = max(y + h / 2 for _, _, _, y, _, h, _ in shapes)
    scale = fill * size / max(right - left, bottom - top)
    cx, cy = (left + right) / 2, (top + bottom) / 2
    args = []
    for kind, col, x, y, w, h, radius in shapes:
        px, py = size / 2 + (x - cx) * scale, size / 2 + (y - cy) * scale
        hw, hh = w * scale / 2, h * scale / 2
        if kind == "circle":
            shape = f"circle {px:.2f},{py:.2f} {px + hw:.2f},{py:.2f}"
        else:
            r = min(radius * scale, hw, hh)
            shape = f"roundrectangle {px - hw:.2f},{py - hh:.2f} {px + hw:.2f},{py + hh:.2f} {r:.2f},{r:.2f}"
        args += ["-fill", col, "-draw", shape]
    return args


def render(convert, out, size, background, shapes, fill, corner):
    args = [convert, "-size", f"{size}x{size}", "xc:none", "-fill", background]
    if corner:
        r = corner * size
        args += ["-draw", f"roundrectangle 0,0 {size - 1},{size - 1} {r:.2f},{r:.2f}"]
    else:
        args += ["-draw", f"rectangle 0,0 {size - 1},{size - 1}"]
    args += draw_args(shapes, size, fill) + [f"PNG32:{out}"]
    subprocess.run(args, check=True)


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    convert = sys.argv[3] if len(sys.argv) > 3 else "convert"
    try:
        background, shapes = emblem_shapes(json.loads(source.read_text(encoding="utf-8")))
    except (OSError, ValueError, TemplateError) as e:
        print(f"icons: {source}: {e}", file=sys.stderr)
        return 1
    out.mkdir(parents=True, exist_ok=True)
    try:
        # The app's icon leaves a margin; the maskable one keeps the emblem within
        # the circle of 80 % that launchers never cut.
        for size in (192, 512):
            render(convert, out / f"icon-{size}.png", size, background, shapes, 0.72, 0.22)
        render(convert, out / "icon-maskable-512.png", 512, background, shapes, 0.54, 0)
        render(convert, out / "apple-touch-icon.png", 180, background, shapes, 0.68, 0)
        with tempfile.TemporaryDirectory() as tmp:
            small = []
            for size in (16, 32, 48):
                path = os.path.join(tmp, f"{size}.png")
                render(convert, path, size, background, shapes, 0.9, 0.2)
                small.append(path)
            subprocess.run([convert, *small, str(out / "favicon.ico")], check=True)
    except (OSError, subprocess.CalledProcessError) as e:
        print(f"icons: drawing with {convert} failed: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
