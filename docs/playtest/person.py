#!/usr/bin/python3
"""A first-time player in a real window, for the play figures: it looks at the
window's pixels (about 15 times a second), reacts a quarter of a second late,
moves the pointer no faster than a quick finger, and knows nothing of the game
but what it is shown: it aims at the top half of the screen, and it only starts
to move the launcher once a hint has told it to (and it has had a second to read
it). It follows the lowest ball coming down, guessing only part of the way where
it will land. It presses the win card's continue (back) and the fail card's
retry, and stops after the given number of levels or minutes.

    person.py BINARY ASSETS DATA_DIR OUT_DIR [--levels N] [--minutes M] [--seed S]

It needs an X display (DISPLAY), libX11 and libXtst, and python3-numpy. The
event log it asks the game for tells it which card is up (as the player would
see) and gives the figures: time to the first win, losses per level."""

import argparse
import ctypes
import ctypes.util
import json
import os
import random
import subprocess
import sys
import time

import numpy as np

X11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
XTST = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst"))


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XGetImage.restype = ctypes.POINTER(XImage)
X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X11.XDestroyImage = None  # a macro in C; freed through XFree below
X11.XFree.argtypes = [ctypes.c_void_p]
X11.XDefaultRootWindow.restype = ctypes.c_ulong
X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X11.XFlush.argtypes = [ctypes.c_void_p]
XTST.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
XTST.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
XTST.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
X11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XKeysymToKeycode.restype = ctypes.c_ubyte

REACTION = 0.25      # seconds from seeing to acting
READING = 1.0        # seconds to read a hint before acting on it
FINGER = 1800.0      # pixels per second the pointer moves at most
ANTICIPATION = 0.5   # how much of a ball's way to the launcher it guesses ahead


class Screen:
    def __init__(self):
        self.d = X11.XOpenDisplay(None)
        if not self.d:
            raise SystemExit("person: no X display")
        self.root = X11.XDefaultRootWindow(self.d)
        self.x = self.y = 0
        self.w = self.h = 0
        self.held = False
        self.px = self.py = 0

    def grab(self):
        img = X11.XGetImage(self.d, self.root, self.x, self.y, self.w, self.h, 0xFFFFFFFF, 2)
        if not img:
            return None
        im = img.contents
        width, height, stride = im.width, im.height, im.bytes_per_line
        buf = np.ctypeslib.as_array(im.data, shape=(stride * height,)).copy()
        X11.XFree(im.data)
        X11.XFree(img)
        pixels = buf.reshape(height, stride // 4, 4)[:, :width, :]
        return pixels[:, :, [2, 1, 0]].astype(np.int16)  # BGRX to RGB

    def move(self, x, y):
        self.px, self.py = x, y
        XTST.XTestFakeMotionEvent(self.d, -1, int(self.x + x), int(self.y + y), 0)
        X11.XFlush(self.d)

    def button(self, down):
        self.held = down
        XTST.XTestFakeButtonEvent(self.d, 1, 1 if down else 0, 0)
        X11.XFlush(self.d)

    def key(self, keysym):
        code = X11.XKeysymToKeycode(self.d, keysym)
        XTST.XTestFakeKeyEvent(self.d, code, 1, 0)
        XTST.XTestFakeKeyEvent(self.d, code, 0, 0)
        X11.XFlush(self.d)

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.05)
        self.button(True)
        time.sleep(0.08)
        self.button(False)


def balls(rgb, top, bottom):
    """Centres of the balls between rows top and bottom: small bright cream-yellow blobs."""
    r, g, b = rgb[top:bottom, :, 0], rgb[top:bottom, :, 1], rgb[top:bottom, :, 2]
    mask = (r > 235) & (g > 205) & (b > 95) & (b < 200) & (r - b > 60)
    ys, xs = np.nonzero(mask)
    if len(xs) == 0:
        return []
    cells = {}
    for x, y in zip(xs // 12, ys // 12):
        cells[(x, y)] = cells.get((x, y), 0) + 1
    found = []
    seen = set()
    for cell, n in sorted(cells.items()):
        if cell in seen or n < 6:
            continue
        group = [cell]
        seen.add(cell)
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                c = (cell[0] + dx, cell[1] + dy)
                if c in cells and c not in seen:
                    seen.add(c)
                    group.append(c)
        size = sum(cells[c] for c in group)
        if size > 400:  # a piece of a yellow picture, not a ball
            continue
        cx = sum((c[0] * 12 + 6) * cells[c] for c in group) / size
        cy = sum((c[1] * 12 + 6) * cells[c] for c in group) / size + top
        found.append((cx, cy))
    return found


def launcher_row(rgb):
    """The row of the launcher's bar: the lowest rows in the window's lower part with a
    white run as wide as the bar (about a fifth of the width)."""
    h, w = rgb.shape[0], rgb.shape[1]
    white = (rgb[:, :, 0] > 225) & (rgb[:, :, 1] > 225) & (rgb[:, :, 2] > 225)
    counts = white.sum(axis=1)
    rows = [y for y in range(int(h * 0.7), int(h * 0.97)) if w * 0.12 < counts[y] < w * 0.3]
    if not rows:
        return None
    return int(np.median(rows[:12]))


def launcher_x(rgb, row):
    band = rgb[row - 6:row + 6]
    white = (band[:, :, 0] > 225) & (band[:, :, 1] > 225) & (band[:, :, 2] > 225)
    xs = np.nonzero(white.any(axis=0))[0]
    return float(xs.mean()) if len(xs) else None


class Events:
    def __init__(self, path):
        self.path = path
        self.pos = 0
        self.lines = []

    def poll(self):
        new = []
        try:
            with open(self.path, encoding="utf-8") as f:
                f.seek(self.pos)
                for line in f:
                    if not line.endswith("\n"):
                        break
                    self.pos += len(line.encode("utf-8"))
                    try:
                        new.append(json.loads(line))
                    except ValueError:
                        pass
        except FileNotFoundError:
            pass
        self.lines += new
        return new


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("assets")
    ap.add_argument("data")
    ap.add_argument("out")
    ap.add_argument("--levels", type=int, default=15)
    ap.add_argument("--minutes", type=float, default=25)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    os.makedirs(a.out, exist_ok=True)
    events_file = os.path.join(a.out, "events.jsonl")
    game = subprocess.Popen([a.binary, "--assets", a.assets, "--data-dir", a.data, "--events", events_file,
                             "--lang", "en", "--seed", str(a.seed)],
                            stdout=open(os.path.join(a.out, "game.log"), "w"), stderr=subprocess.STDOUT)
    scr = Screen()
    ev = Events(events_file)
    t0 = time.time()
    geo = None
    for _ in range(100):
        r = subprocess.run(["xdotool", "search", "--name", "Brisko", "getwindowgeometry", "--shell"],
                           capture_output=True, text=True)
        if r.returncode == 0 and "WIDTH" in r.stdout:
            geo = dict(l.split("=") for l in r.stdout.split())
            break
        time.sleep(0.1)
    if not geo:
        game.kill()
        raise SystemExit("person: no game window")
    scr.x, scr.y, scr.w, scr.h = int(geo["X"]), int(geo["Y"]), int(geo["WIDTH"]), int(geo["HEIGHT"])
    sx = scr.w / 540.0
    sy = scr.h / 960.0
    row = int(843 * sy)
    log = []  # (seconds, what, level)
    level = 0
    knows_to_move = False
    hint_seen_at = None
    state = "home"
    waiting_for, waiting_since = "home", 0.0
    shot_at = None
    seen = []  # (time, balls)
    levels_done = 0
    first_input = None
    shots = []

    shots_taken = {}

    def shot(name, limit=2):
        """A screenshot of the window, the first `limit` times something happens."""
        n = shots_taken.get(name, 0)
        if n >= limit:
            return
        shots_taken[name] = n + 1
        folder = os.path.join(a.out, "shots")
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["import", "-window", "root", "-crop", f"{scr.w}x{scr.h}+{scr.x}+{scr.y}",
                        os.path.join(folder, f"{name}-{n + 1}-level{level}.png")])

    def note(what, **kw):
        entry = {"t": round(time.time() - t0, 2), "what": what, "level": level}
        entry.update(kw)
        log.append(entry)
        print(json.dumps(entry), flush=True)

    time.sleep(2.0)
    while time.time() - t0 < a.minutes * 60 and levels_done < a.levels and game.poll() is None:
        for e in ev.poll():
            kind, name = e.get("kind"), e.get("name")
            if kind == "analytics" and name == "StartLevel":
                level = e.get("level", level)
                state = "aim"
                shot_at = None
                note("start")
            elif kind == "window" and e.get("notification") == "showing":
                if name == "qtz-结算界面":
                    state = "won"
                    levels_done += 1
                    note("won")
                    time.sleep(0.5)
                    shot("win")
                elif name == "失败界面":
                    state = "lost"
                    note("lost")
                    time.sleep(0.5)
                    shot("lost", 1)
            elif kind == "hint" and name in ("Move", "MoveFirst", "Catch") and hint_seen_at is None:
                hint_seen_at = time.time()
                note("hint", hint=name)
            elif kind == "hint" and name == "slowMotion":
                note("slowMotion")
                time.sleep(0.3)
                shot("slow")
            elif kind == "level" and name == "stars":
                note("stars", stars=e.get("stars"), seconds=e.get("seconds"), par=e.get("par"))
            elif kind == "message" and name == "ShowLight":
                if not any(x["what"] == "caught" and x["level"] == level for x in log[-50:]):
                    note("caught")
        if hint_seen_at and time.time() - hint_seen_at > READING:
            knows_to_move = True
        if state == "home":
            if scr.held:
                scr.button(False)
            time.sleep(1.5)
            if first_input is None:
                first_input = time.time()
                note("firstTap")
            scr.click(270 * sx, 450 * sy)
            state, waiting_for, waiting_since = "waiting", "home", time.time()
            continue
        if state in ("won", "lost"):
            if scr.held:
                scr.button(False)
            time.sleep(2.5)  # looking at the card
            if state == "won":
                scr.key(0xff1b)  # back: continue
            else:
                scr.click(360 * sx, 605 * sy)  # retry
            state, waiting_for, waiting_since = "waiting", state, time.time()
            continue
        if state == "aim":
            time.sleep(1.2)  # takes in the level
            rgb = scr.grab()
            found = launcher_row(rgb) if rgb is not None else None
            if found:
                row = found
            if scr.held:
                scr.button(False)
            tx = rnd.uniform(90, 450) * sx
            ty = rnd.uniform(160, 420) * sy
            scr.move(270 * sx, row)
            time.sleep(0.05)
            scr.button(True)
            for k in range(1, 11):
                scr.move(270 * sx + (tx - 270 * sx) * k / 10, row + (ty - row) * k / 10)
                time.sleep(0.04)
            time.sleep(0.3)
            scr.button(False)
            shot_at = time.time()
            shots.append(level)
            if level in (1, 8, 15):
                time.sleep(0.4)
                shot("flying", 3)
            seen.clear()
            state = "play"
            continue
        if state == "waiting":
            # A press that only gave the window the focus: press again.
            if time.time() - waiting_since > 6:
                state = waiting_for
            time.sleep(0.05)
            continue
        if state != "play":
            time.sleep(0.05)
            continue
        rgb = scr.grab()
        now = time.time()
        if rgb is None:
            continue
        seen.append((now, balls(rgb, int(200 * sy), row + int(10 * sy)), launcher_x(rgb, row)))
        while seen and now - seen[0][0] > 2:
            seen.pop(0)
        if not knows_to_move:
            time.sleep(0.03)
            continue
        # What it saw a reaction ago, and a moment before that for the motion.
        past = [s for s in seen if now - s[0] >= REACTION]
        if len(past) < 2:
            continue
        (t1, b1, _), (t2, b2, _) = past[-2], past[-1]
        paddle = seen[-1][2]
        target = None
        best = None
        for (x, y) in b2:
            prev = min(b1, key=lambda p: (p[0] - x) ** 2 + (p[1] - y) ** 2, default=None)
            if prev is None:
                continue
            vy = (y - prev[1]) / max(1e-3, t2 - t1)
            vx = (x - prev[0]) / max(1e-3, t2 - t1)
            if vy <= 20 or y > row:
                continue
            eta = (row - y) / vy
            guess = x + vx * eta * ANTICIPATION
            guess = min(max(guess, 40 * sx), 500 * sx)
            if best is None or y > best:
                best = y
                target = guess
        if target is None or paddle is None:
            time.sleep(0.02)
            continue
        if not scr.held:
            scr.move(270 * sx, 900 * sy)
            time.sleep(0.03)
            scr.button(True)
        step = FINGER * 0.07
        dx = max(-step, min(step, (target - paddle) / 1.5))
        nx = min(max(scr.px + dx, 5), scr.w - 5)
        if abs(nx - scr.px) >= 1:
            scr.move(nx, 900 * sy)
        time.sleep(0.02)
    if scr.held:
        scr.button(False)
    game.terminate()
    try:
        game.wait(5)
    except subprocess.TimeoutExpired:
        game.kill()
    with open(os.path.join(a.out, "log.json"), "w") as f:
        json.dump({"log": log, "firstTap": first_input and round(first_input - t0, 2)}, f, indent=1)


if __name__ == "__main__":
    main()
