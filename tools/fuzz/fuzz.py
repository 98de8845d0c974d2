#!/usr/bin/env python3
"""Mutation fuzzing of the game's and the level compiler's inputs.

Makes damaged variants of real inputs (levels, tables, window templates, the
scene, settings, SVG artwork, players' pictures (SVG, PNG, JPEG), input scripts,
command lines), feeds them in
batches to brisko_fuzz (best built with the sanitizer preset) and keeps every
case that crashed it, tripped a sanitizer, hung or broke an invariant.

    tools/fuzz/fuzz.py --driver build-debug/brisko_fuzz --kind level --cases 3000
    tools/fuzz/fuzz.py --driver build-debug/brisko_fuzz --kind all --cases 3000 --jobs 6
    tools/fuzz/fuzz.py --brisko build-debug/brisko --kind binary --cases 300

Findings go to --out (default build-debug/fuzz-findings/KIND/), each case with
the driver's report beside it, and the refusals that name no file to
KIND/unclear.txt. The summary line per kind gives the cases run, how many were
refused with an error (the expected answer), the findings and the unclear errors.
"""
import argparse
import copy
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
# Seconds one case may take under the sanitizers: a compile of thousands of
# duplicated shapes is slow there without being stuck.
CASE_TIMEOUT = {"svg": 60, "picture": 60, "scene": 30}
KINDS = ["level", "table", "template", "scene", "settings", "svg", "picture", "input", "cmdline"]

SPECIAL_NUMBERS = ["1e39", "-1e39", "1e308", "-1e308", "1e400", "-1e400", "0", "-0", "1e-45",
                   "1e-320", "2147483648", "-2147483649", "9223372036854775808",
                   "18446744073709551616", "-1", "1.5", "3.0", "1e6", "1000001", "65535", "65536",
                   "4294967296", "-3.4e38", "1e7"]
SPECIAL_STRINGS = ["", "../../../../../../../etc/hostname", "/etc/passwd", "A" * 100000,
                   "\u0000", "名字", "{0}", "%s%n", "Levels/1", "_UI/../../x", "..", ".",
                   "Shape", "MySvgImporter", "ObjectPoolMgr", "SVGTest", "Animator", "#GGGGGG",
                   "#FFF", "UnscaledTime", "\xff"]


# ---------------------------------------------------------------- JSON mutations

def random_path(rng, doc, want=None, stop=0.2):
    """A path to a random place of a JSON value, found by a random walk from the root;
    with `want`, a place holding a value of that type (or None when none was met)."""
    for _ in range(30):
        path, value = (), doc
        while True:
            if want is not None and isinstance(value, want) and not isinstance(value, bool):
                return path, value
            if want is None and path and rng.random() < stop:
                return path, value
            if isinstance(value, dict) and value:
                k = rng.choice(list(value))
            elif isinstance(value, list) and value:
                k = rng.randrange(len(value))
            else:
                break
            path, value = path + (k,), value[k]
        if want is None:
            return path, value
    return None, None


def get(doc, path):
    for p in path:
        doc = doc[p]
    return doc


def put(doc, path, value):
    if not path:
        return value
    get(doc, path[:-1])[path[-1]] = value
    return doc


class Raw:
    """A JSON number written as given (1e400, -0): json.dumps would change it."""

    def __init__(self, text):
        self.text = text


def dump(doc):
    marks = {}

    def encode(v):
        if isinstance(v, Raw):
            key = f"@@raw{len(marks)}@@"
            marks[key] = v.text
            return key
        if isinstance(v, dict):
            return {k: encode(x) for k, x in v.items()}
        if isinstance(v, list):
            return [encode(x) for x in v]
        return v

    text = json.dumps(encode(doc), ensure_ascii=False)
    for key, raw in marks.items():
        text = text.replace(json.dumps(key), raw)
    return text


def mutate_json(rng, doc):
    doc = copy.deepcopy(doc)
    for _ in range(rng.randint(1, 4)):
        path, value = random_path(rng, doc)
        op = rng.randrange(12)
        if op <= 2:
            p, _ = random_path(rng, doc, want=(int, float))
            if p is not None:
                doc = put(doc, p, Raw(rng.choice(SPECIAL_NUMBERS)))
        elif op == 3 and isinstance(value, dict) and value:
            del value[rng.choice(list(value))]
        elif op == 4 and isinstance(value, dict):
            value[rng.choice(["bogus", "type", "children", "components", "Id", "ref", "resource",
                              "asset", "position", "layer"])] = rng.choice(
                [1, "x", None, [], {}, {"ref": ""}, {"resource": "../secret"}])
        elif op == 5:
            doc = put(doc, path, rng.choice(["x", None, [], {}, True, 0, [1, 2, 3], {"a": 1}]))
        elif op == 6 and isinstance(value, list) and value:
            item = rng.choice(value)
            value.extend(copy.deepcopy(item) for _ in range(rng.choice([1, 10, 300, 2000])))
        elif op == 7 and path:
            # Deeply nested arrays inside a field (the template builder's own nesting
            # of "children" has its limit elsewhere).
            depth = rng.choice([10, 500, 5000, 50000])
            doc = put(doc, path, Raw("[" * depth + "0" + "]" * depth))
        elif op == 8:
            p, _ = random_path(rng, doc, want=str)
            if p is not None:
                doc = put(doc, p, rng.choice(SPECIAL_STRINGS))
        elif op == 9 and path:
            _, src = random_path(rng, doc)
            if not isinstance(src, Raw):
                doc = put(doc, path, copy.deepcopy(src))
        elif op == 10 and isinstance(value, list):
            value.clear()
        elif op == 11 and isinstance(value, list) and len(value) > 1:
            rng.shuffle(value)
    return doc


def mutate_bytes(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        if not data:
            data += b"{"
        op = rng.randrange(5)
        i = rng.randrange(len(data))
        if op == 0:
            del data[i:]
        elif op == 1:
            data[i] = rng.randrange(256)
        elif op == 2:
            data[i:i] = bytes(rng.choice([b"{", b"}", b"[", b"]", b",", b'"', b"\\", b"\x00",
                                          b"1e999", b"-", b"\xff\xfe", b"null"]))
        elif op == 3:
            j = min(len(data), i + rng.randrange(1, 200))
            del data[i:j]
        else:
            j = min(len(data), i + rng.randrange(1, 200))
            data[i:i] = data[i:j] * rng.randint(1, 20)
    return bytes(data)


def json_case(rng, seed_doc):
    if rng.random() < 0.3:
        return mutate_bytes(rng, dump(seed_doc).encode())
    return dump(mutate_json(rng, seed_doc)).encode()


# ---------------------------------------------------------------- other inputs

def mutate_svg(rng, text):
    numbers = list(re.finditer(r"-?\d+(\.\d+)?(e-?\d+)?", text))
    for _ in range(rng.randint(1, 4)):
        op = rng.randrange(9)
        if op <= 1 and numbers:
            m = rng.choice(numbers)
            text = text[:m.start()] + rng.choice(
                ["1e39", "-1e308", "1e-320", "nan", "inf", "0", "-0", "99999999", "1e300",
                 "1e7", "-5"]) + text[m.end():]
            numbers = list(re.finditer(r"-?\d+(\.\d+)?(e-?\d+)?", text))
        elif op == 2:
            elements = list(re.finditer(r"<(path|rect|circle|ellipse|polygon)\b[^>]*/>", text))
            if elements:
                m = rng.choice(elements)
                text = text[:m.end()] + m.group(0) * rng.choice([2, 50, 1000, 3000]) + text[m.end():]
        elif op == 3:
            depth = rng.choice([5, 199, 201, 2000, 10000])
            at = text.find(">", text.find("<svg")) + 1
            end = text.rfind("</svg>")
            if at > 0 and end > at:
                text = text[:at] + "<g>" * depth + text[at:end] + "</g>" * depth + text[end:]
        elif op == 4:
            elements = list(re.finditer(r"<(path|rect|circle|ellipse|polygon|g)\b", text))
            if elements:
                m = rng.choice(elements)
                t = rng.choice(["scale(1e300)", "scale(1e200) scale(1e200)", "rotate(nan)",
                                "matrix(0 0 0 0 0 0)", "translate(1e308)", "skewX(90)",
                                "scale(0)", "matrix(1e30 0 0 1e30 0 0)", "rotate(1e300 5 5)"])
                text = text[:m.end()] + f' transform="{t}"' + text[m.end():]
        elif op == 5:
            text = re.sub(r'd="([^"]*)"', lambda m: f'd="{m.group(1)} L 1e7 1e7"', text, count=1)
        elif op == 6:
            text = text.replace("<svg", '<svg><defs><linearGradient id="loop" href="#loop"/></defs', 1) \
                if rng.random() < 0.5 else re.sub(r'fill="[^"]*"', 'fill="url(#loop)"', text, count=3)
        elif op == 7:
            text = re.sub(r'viewBox="[^"]*"', rng.choice(['viewBox="0 0 0 0"', 'viewBox="0 0 -1 5"',
                                                          'viewBox="nan nan nan nan"',
                                                          'viewBox="0 0 1e308 1e308"',
                                                          'viewBox="0 0 1e-9 1e-9"']), text)
        elif op == 8:
            text = mutate_paint(rng, text)
        else:
            return mutate_bytes(rng, text.encode())
    return text.encode()


STROKE_VALUES = {
    "stroke-width": ["0", "-1", "1e30", "nan", "1e-30", "50%", "3", "inf"],
    "stroke-dasharray": ["0 0", "1e-30 1e-30", "1e-9", "5 -1", "nan", " ".join(["0.01"] * 5000),
                         "3 1", "1e30 1", "none"],
    "stroke-dashoffset": ["1e300", "-1e300", "nan", "7"],
    "stroke-linejoin": ["round", "bevel", "miter", "arcs"],
    "stroke-linecap": ["round", "square", "butt"],
    "stroke-miterlimit": ["1", "0", "1e30", "nan"],
    "stroke-opacity": ["nan", "-1", "0.5"],
}


def mutate_paint(rng, text):
    """Strokes, gradients and <use> with hostile values."""
    elements = list(re.finditer(r"<(path|rect|circle|ellipse|polygon|polyline|line|g)\b", text))
    if not elements:
        return text
    m = rng.choice(elements)
    r = rng.random()
    if r < 0.4:
        attrs = ' stroke="#123"' + "".join(
            f' {k}="{rng.choice(v)}"' for k, v in STROKE_VALUES.items() if rng.random() < 0.5)
    elif r < 0.75:
        stops = "".join(f'<stop offset="{rng.choice(["0", "0.5", "1", "nan", "-3", "50%", "1e30"])}" '
                        f'stop-color="{rng.choice(["#f00", "#00f", "nan", "rgb(1e9,0,0)"])}" '
                        f'stop-opacity="{rng.choice(["1", "0", "nan"])}"/>'
                        for _ in range(rng.choice([0, 1, 2, 30])))
        tag = rng.choice(["linearGradient", "radialGradient"])
        extra = rng.choice(['', ' gradientUnits="userSpaceOnUse"', ' gradientTransform="scale(0)"',
                            ' gradientTransform="scale(1e-300)"', ' spreadMethod="repeat" x2="1e-9"',
                            ' spreadMethod="reflect" x2="0.001"', ' r="0"', ' fx="1e30" fy="nan"',
                            ' href="#fz0"', ' x1="1e308" x2="-1e308"'])
        at = text.find(">", text.find("<svg")) + 1
        text = text[:at] + f'<defs><{tag} id="fz0"{extra}>{stops}</{tag}></defs>' + text[at:]
        m = rng.choice(list(re.finditer(r"<(path|rect|circle|ellipse|polygon|polyline|line|g)\b", text)))
        attrs = rng.choice([' fill="url(#fz0)"', ' stroke="url(#fz0)" stroke-width="3"'])
    else:
        n = rng.choice([1, 10, 100])
        at = text.find(">", text.find("<svg")) + 1
        uses = "".join(f'<use href="#u{i}" x="1"/>' if rng.random() < 0.8 else f'<g id="u{i + 1}"><use href="#u{i}"/><use href="#u{i}"/></g>'
                       for i in range(n))
        text = text[:at] + '<defs><rect id="u0" width="3" height="3"/></defs>' + uses + text[at:]
        return text
    return text[:m.end()] + attrs + text[m.end():]


def png_bytes(w, h, pixel, color_type=6):
    """A PNG of w x h; pixel(x, y) gives (r, g, b, a)."""
    import struct
    import zlib
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            r, g, b, a = pixel(x, y)
            rows += bytes([r, g, b, a] if color_type == 6 else [r, g, b])
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, color_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


def raster_seeds():
    """A few small pictures: opaque, transparent, and (through ImageMagick, when it is
    there) JPEG versions of them."""
    out = [("disc", png_bytes(48, 40, lambda x, y: (250, 180, 20, 255 if (x - 24) ** 2 + (y - 20) ** 2 < 300 else 0))),
           ("bands", png_bytes(64, 32, lambda x, y: (x * 4, 255 - y * 8, 90, 255), color_type=2))]
    if shutil.which("convert"):
        for name, data in list(out):
            try:
                p = subprocess.run(["convert", "png:-", "-quality", "85", "jpeg:-"], input=data,
                                   capture_output=True, timeout=30)
                if p.returncode == 0 and p.stdout:
                    out.append((name + "-jpeg", p.stdout))
            except (OSError, subprocess.TimeoutExpired):
                pass
    return out


def mutate_raster(rng, data):
    """Damaged PNG and JPEG: sizes in the header, chunk lengths, cut files, flipped bytes."""
    data = bytearray(data)
    op = rng.randrange(5)
    if op == 0 and data[:4] == b"\x89PNG":
        import struct
        w = rng.choice([0, 1, 30000, 16385, 65535, 2 ** 31 - 1, 2 ** 32 - 1, 5000])
        h = rng.choice([0, 1, 30000, 16385, 65535, 2 ** 31 - 1, 5000])
        data[16:24] = struct.pack(">II", w, h)
    elif op == 0:
        at = data.find(b"\xff\xc0")
        if at > 0 and at + 9 < len(data):
            data[at + 5:at + 9] = bytes(rng.choice([[0, 0, 0, 0], [0xFF, 0xFF, 0xFF, 0xFF], [0x75, 0x30, 0x75, 0x30]]))
    elif op == 1:
        data = data[:rng.randrange(1, max(2, len(data)))]
    elif op == 2:
        at = rng.randrange(8, max(9, len(data) - 4))
        data[at:at + 4] = bytes([rng.randrange(256) for _ in range(4)])
    elif op == 3:
        for _ in range(rng.randint(1, 20)):
            at = rng.randrange(len(data))
            data[at] ^= 1 << rng.randrange(8)
    else:
        at = rng.randrange(len(data))
        data = data[:at] + data[at:at + rng.randint(1, 2000)] * rng.randint(2, 50) + data[at:]
    return bytes(data)


def input_case(rng):
    lines = []
    for _ in range(rng.randint(1, 40)):
        r = rng.random()
        if r < 0.1:
            lines.append(rng.choice(["garbage", "{", "[]", "{}", '{"frame": "x", "down": [1, 2]}',
                                     '{"frame": 1e400, "up": [1, 2]}', "\x00\xff"]))
            continue
        frame = rng.choice([rng.randint(0, 120), -1, 2147483648, 100000001, 0])
        key = rng.choice(["down", "move", "up", "left", "down"])
        x = rng.choice([rng.uniform(0, 540), 1e39, -1e6, 1e999 if False else 1e300, 0, 540, 1e6])
        y = rng.choice([rng.uniform(0, 960), -5, 1e7, 960])
        coord = rng.choice([[x, y], [x], [x, y, 1], "x", None, [str(x), y]])
        lines.append(json.dumps({"frame": frame, key: coord}))
    text = "\n".join(lines)
    if rng.random() < 0.2:
        return mutate_bytes(rng, text.encode())
    return text.encode()


OPTIONS = {
    "--headless": None, "--frames": "n", "--seed": "n", "--data-dir": "path", "--assets": "path",
    "--lang": ["cn", "en", "fr", ""], "--size": "size", "--safe-area": "pair", "--input": "path",
    "--events": "path", "--screenshot": "path", "--platform": ["desktop", "phone-sim", "x"],
    "--ad-outcome": ["close", "fail", "noload", ""], "--screen":
    ["home", "levels", "game", "win", "fail", "settings", "popup", "nope", ""],
    "--level": "n", "--autoplay": None, "--soak-report": "path", "--soak-levels": "n",
    "--verbose": None, "--help": None, "--version": None, "--bogus": None, "-h": None,
}


def option_value(rng, kind, tmp):
    if isinstance(kind, list):
        return rng.choice(kind)
    if kind == "n":
        return rng.choice(["0", "1", "-1", "113", "114", "99999999999999999999", "1e3", "",
                           "0x10", " 5", "5 ", "100000000", "100000001", "3"])
    if kind == "size":
        return rng.choice(["540x960", "64x64", "63x64", "8192x8192", "8193x1", "x", "540",
                           "540x", "-1x-1", "1e3x1e3", "100x100x100"])
    if kind == "pair":
        return rng.choice(["0,0", "10,10", "480,480", "4096,0", ",", "1", "-1,5", "5,-1"])
    return rng.choice([os.path.join(tmp, "f"), os.path.join(tmp, "d", ""), tmp, "",
                       os.path.join(tmp, "nope", "deeper", "f")])


def cmdline_case(rng, tmp, for_binary=False):
    args = []
    for _ in range(rng.randint(0, 8)):
        opt = rng.choice(list(OPTIONS))
        args.append(opt)
        if OPTIONS[opt] is not None and rng.random() < 0.95:
            args.append(option_value(rng, OPTIONS[opt], tmp))
    if for_binary:
        # First, so that a damaged option after them cannot take one as its value
        # (a run with a window and a sound device is another test).
        args = ["--headless", "--frames", str(rng.randint(0, 40)), "--data-dir",
                os.path.join(tmp, "data")] + [a for a in args if a not in ("--data-dir", "--frames", "--headless")]
    return args


# ---------------------------------------------------------------- running

def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def seeds(kind):
    if kind == "level":
        return [("1", load_json(os.path.join(ASSETS, "Levels", n + ".json"))) for n in ("1", "2", "57")]
    if kind == "table":
        d = os.path.join(ASSETS, "_Configs")
        return [(os.path.splitext(n)[0], load_json(os.path.join(d, n))) for n in sorted(os.listdir(d))
                if n.endswith(".json")]
    if kind == "template":
        d = os.path.join(ASSETS, "_UI")
        return [(os.path.splitext(n)[0], load_json(os.path.join(d, n))) for n in sorted(os.listdir(d))
                if n.endswith(".json")]
    if kind == "scene":
        return [("main", load_json(os.path.join(ASSETS, "scenes", "main.json")))]
    if kind == "settings":
        return [("settings", {"version": 1, "values": {
            "Level": {"int": 7}, "Coin": {"float": 2.5}, "Music": {"float": 0.001},
            "Vib": {"float": 1.0}, "Fps": {"int": 60}, "Time": {"int": 44},
            "Vorn.Sdk_RateMyAppMgr+Date": {"string": '{"rated":0,"targetLevel":7}'}}})]
    if kind == "picture":
        return [(n, d) for n, d in raster_seeds()] + seeds("svg")
    if kind == "svg":
        art = sorted(os.listdir(os.path.join(ASSETS, "art")))
        picks = [os.path.join(ASSETS, "art", art[i]) for i in (0, 10, 40, 90) if i < len(art)]
        picks.append(os.path.join(ROOT, "tests", "levelc", "fixtures", "picture.svg"))
        return [(os.path.splitext(os.path.basename(p))[0], open(p, encoding="utf-8").read())
                for p in picks]
    return [("case", None)]


def make_case(kind, rng, seed_list, tmp):
    name, seed = rng.choice(seed_list)
    if kind in ("level", "table", "template", "scene", "settings"):
        return name, json_case(rng, seed)
    if kind == "svg" or (kind == "picture" and isinstance(seed, str)):
        return name, mutate_svg(rng, seed)
    if kind == "picture":
        return name, mutate_raster(rng, seed)
    if kind == "input":
        return name, input_case(rng)
    if kind == "cmdline":
        return name, "\n".join(cmdline_case(rng, tmp)).encode("utf-8", "surrogateescape")
    raise ValueError(kind)


def run_batch(driver, kind, cases, out_dir, env):
    """Runs cases (list of (filename, bytes)); returns (ran, refused, findings)."""
    work = tempfile.mkdtemp(prefix=f"brisko-fuzz-{kind}-")
    findings = []
    unclear = []
    ran = refused = 0
    try:
        pending = list(cases)
        while pending:
            case_dir = os.path.join(work, "cases")
            shutil.rmtree(case_dir, ignore_errors=True)
            os.makedirs(case_dir)
            for fname, data in pending:
                with open(os.path.join(case_dir, fname), "wb") as f:
                    f.write(data)
            progress = os.path.join(work, "progress")
            open(progress, "w").close()
            limit = CASE_TIMEOUT.get(kind, 10)
            try:
                proc = subprocess.run([driver, kind, case_dir, "--progress", progress,
                                       "--timeout", str(limit)],
                                      capture_output=True, env=env,
                                      timeout=60 + (limit + 2) * len(pending))
                code, err = proc.returncode, proc.stderr
            except subprocess.TimeoutExpired as e:
                code, err = -999, (e.stderr or b"") + b"\nbatch timeout"
            with open(progress, errors="replace") as f:
                lines = [l for l in f.read().split("\n") if l]
            begun = [l[6:] for l in lines if l.startswith("begin ")]
            finished = sum(1 for l in lines if l in ("ok", "refused", "unclear"))
            refused += sum(1 for l in lines if l in ("refused", "unclear"))
            ran += finished
            for line in err.decode("utf-8", "replace").split("\n"):
                if line.startswith("UNCLEAR: "):
                    unclear.append(line[9:])
            if code == 0:
                break
            # The last case begun is the one that brought the driver down.
            culprit = begun[-1] if begun else sorted(pending)[0][0]
            ran += 1
            data = dict(pending)[culprit]
            os.makedirs(out_dir, exist_ok=True)
            with open(os.path.join(out_dir, culprit), "wb") as f:
                f.write(data)
            with open(os.path.join(out_dir, culprit + ".report"), "wb") as f:
                f.write(f"exit {code}\n".encode() + err[-20000:])
            findings.append((culprit, code, summary(err)))
            names = sorted(n for n, _ in pending)
            rest = names[names.index(culprit) + 1:]
            pending = [(n, d) for n, d in pending if n in rest]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return ran, refused, findings, unclear


def summary(err):
    text = err.decode("utf-8", "replace")
    for pat in (r"ERROR: AddressSanitizer: [^\n]*", r"runtime error: [^\n]*", r"INVARIANT BROKEN[^\n]*",
                r"TIMEOUT", r"terminate called[^\n]*", r"Assertion[^\n]*", r"LeakSanitizer[^\n]*"):
        m = re.search(pat, text)
        if m:
            return m.group(0)[:200]
    return text.strip().split("\n")[-1][:200] if text.strip() else "no output"


def fuzz_kind(args, kind):
    rng = random.Random(f"{args.seed}-{kind}")
    seed_list = seeds(kind)
    tmp = tempfile.mkdtemp(prefix="brisko-fuzz-paths-")
    out_dir = os.path.join(args.out, kind)
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    batches = []
    n = 0
    while n < args.cases:
        size = min(args.batch, args.cases - n)
        cases = []
        for i in range(size):
            name, data = make_case(kind, rng, seed_list, tmp)
            ext = ("svg" if kind == "svg" else "pic" if kind == "picture" else
                   "txt" if kind in ("input", "cmdline") else "json")
            cases.append((f"{name}-{n + i:06d}.{ext}", data))
        batches.append(cases)
        n += size
    total = [0, 0, [], []]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for ran, refused, findings, unclear in pool.map(
                lambda c: run_batch(args.driver, kind, c, out_dir, env), batches):
            total[0] += ran
            total[1] += refused
            total[2].extend(findings)
            total[3].extend(unclear)
    shutil.rmtree(tmp, ignore_errors=True)
    print(f"{kind}: {total[0]} cases, {total[1]} refused with an error, {len(total[2])} findings, "
          f"{len(total[3])} unclear errors", flush=True)
    for name, code, what in total[2]:
        print(f"  {name}: exit {code}: {what}", flush=True)
    for line in total[3][:10]:
        print(f"  unclear: {line[:300]}", flush=True)
    if total[3]:
        os.makedirs(out_dir, exist_ok=True)
        with open(os.path.join(out_dir, "unclear.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(total[3]) + "\n")
    return len(total[2]) + len(total[3])


def fuzz_binary(args):
    """The game itself with damaged command lines (paths inside a scratch folder)."""
    rng = random.Random(f"{args.seed}-binary")
    out_dir = os.path.join(args.out, "binary")
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
    findings = []

    def one(i):
        tmp = tempfile.mkdtemp(prefix="brisko-fuzz-bin-")
        try:
            case = cmdline_case(random.Random(f"{args.seed}-{i}"), tmp, for_binary=True)
            try:
                p = subprocess.run([args.brisko] + case, capture_output=True, env=env, timeout=120)
                code, err = p.returncode, p.stderr
            except subprocess.TimeoutExpired:
                code, err = -999, b"timeout"
            # 0 is a run, 1 a start-up error and 2 a refused option: all answers.
            if code not in (0, 1, 2) or b"Sanitizer" in err or b"runtime error" in err:
                os.makedirs(out_dir, exist_ok=True)
                with open(os.path.join(out_dir, f"case-{i:05d}.txt"), "w") as f:
                    f.write("\n".join(case) + f"\n\nexit {code}\n" + err[-20000:].decode("utf-8", "replace"))
                return (i, code, summary(err))
            return None
        finally:
            shutil.rmtree(tmp, ignore_errors=True)

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for r in pool.map(one, range(args.cases)):
            if r:
                findings.append(r)
    print(f"binary: {args.cases} cases, {len(findings)} findings", flush=True)
    for i, code, what in findings:
        print(f"  case {i}: exit {code}: {what}", flush=True)
    return len(findings)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--driver", default=os.path.join(ROOT, "build-debug", "brisko_fuzz"))
    ap.add_argument("--brisko", default=os.path.join(ROOT, "build-debug", "brisko"))
    ap.add_argument("--kind", default="all", help="one of " + ", ".join(KINDS) + ", binary or all")
    ap.add_argument("--cases", type=int, default=200)
    ap.add_argument("--batch", type=int, default=100)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", default="1")
    ap.add_argument("--out", default=os.path.join(ROOT, "build-debug", "fuzz-findings"))
    args = ap.parse_args()
    kinds = KINDS if args.kind == "all" else [args.kind]
    found = 0
    for kind in kinds:
        found += fuzz_binary(args) if kind == "binary" else fuzz_kind(args, kind)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
