#!/usr/bin/env python3
"""Draws the window sprites (icons, level buttons, coin) as PNG files into
assets/_UI/sprites (--out DIR writes under DIR/_UI/sprites instead). Shapes are
rasterized with 4x4 supersampling so edges are smooth at every screen size; the
sprites are drawn side by side in a few processes. The files are wholly
generated: change this script, not them."""

import math
import os
from concurrent.futures import ProcessPoolExecutor

from authoring.output import out_dir, write_png

SS = 4


def hexc(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


class Canvas:
    def __init__(self, size):
        self.n = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill(self, inside, color):
        """Composites `color` over the pixels where inside(x, y) holds, x and y in 0..1 (y down)."""
        n = self.n
        r, g, b, a = [c / 255.0 for c in color]
        for py in range(n):
            for px in range(n):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside((px + (sx + 0.5) / SS) / n, (py + (sy + 0.5) / SS) / n):
                            hits += 1
                if not hits:
                    continue
                cov = a * hits / (SS * SS)
                p = self.px[py * n + px]
                oa = cov + p[3] * (1 - cov)
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * cov + p[i] * p[3] * (1 - cov)) / oa if oa else 0
                p[3] = oa

    def save(self, folder, name):
        data = []
        for p in self.px:
            data += [round(p[0] * 255), round(p[1] * 255), round(p[2] * 255), round(p[3] * 255)]
        write_png(os.path.join(folder, name + ".png"), self.n, self.n, data)


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1, a0=0.0, a1=360.0):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not r0 <= d <= r1:
            return False
        ang = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
        return a0 <= ang <= a1 if a0 <= a1 else (ang >= a0 or ang <= a1)
    return inside


def poly(points):
    def inside(x, y):
        c = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


WHITE = hexc("#FFFFFF")


def icon_home():
    c = Canvas(128)
    body = rrect(0.24, 0.46, 0.76, 0.86, 0.05)
    roof = poly([(0.5, 0.12), (0.92, 0.5), (0.08, 0.5)])
    door = rrect(0.42, 0.62, 0.58, 0.87, 0.03)
    c.fill(minus(union(body, roof), door), WHITE)
    return c


def icon_restart():
    c = Canvas(128)
    c.fill(ring(0.5, 0.52, 0.24, 0.36, 120, 70), WHITE)
    c.fill(poly([(0.56, 0.02), (0.82, 0.2), (0.54, 0.36)]), WHITE)
    return c


def icon_gear():
    c = Canvas(128)
    teeth = []
    for k in range(8):
        a = math.radians(k * 45)
        ca, sa = math.cos(a), math.sin(a)
        w, r0, r1 = 0.09, 0.2, 0.44
        pts = [(-w, r0), (w, r0), (w * 0.8, r1), (-w * 0.8, r1)]
        teeth.append(poly([(0.5 + px * ca - py * sa, 0.5 + px * sa + py * ca) for px, py in pts]))
    c.fill(minus(union(circle(0.5, 0.5, 0.33), *teeth), circle(0.5, 0.5, 0.13)), WHITE)
    return c


def icon_grid():
    c = Canvas(128)
    cells = [rrect(0.14 + i * 0.26, 0.14 + j * 0.26, 0.34 + i * 0.26, 0.34 + j * 0.26, 0.05)
             for i in range(3) for j in range(3)]
    c.fill(union(*cells), WHITE)
    return c


def icon_play():
    c = Canvas(128)
    c.fill(poly([(0.3, 0.16), (0.86, 0.5), (0.3, 0.84)]), WHITE)
    return c


def icon_lock():
    c = Canvas(128)
    c.fill(union(rrect(0.22, 0.44, 0.78, 0.88, 0.08), ring(0.5, 0.44, 0.13, 0.22, 0, 180),
                 lambda x, y: (0.28 <= x <= 0.37 or 0.63 <= x <= 0.72) and 0.4 <= y <= 0.46), WHITE)
    return c


def icon_check():
    c = Canvas(128)
    c.fill(poly([(0.14, 0.52), (0.26, 0.4), (0.42, 0.56), (0.76, 0.2), (0.88, 0.32), (0.42, 0.8)]), WHITE)
    return c


def icon_close():
    c = Canvas(128)
    c.fill(lambda x, y: abs(x - y) < 0.07 and 0.2 < x < 0.8 or abs(x + y - 1) < 0.07 and 0.2 < x < 0.8, WHITE)
    return c


def icon_pause():
    c = Canvas(128)
    c.fill(union(rrect(0.24, 0.18, 0.42, 0.82, 0.05), rrect(0.58, 0.18, 0.76, 0.82, 0.05)), WHITE)
    return c


def icon_touch():
    """A fingertip on the glass: a dot with two ripples, for the play hints."""
    c = Canvas(128)
    c.fill(circle(0.5, 0.5, 0.14), WHITE)
    c.fill(ring(0.5, 0.5, 0.24, 0.3), (255, 255, 255, 170))
    c.fill(ring(0.5, 0.5, 0.38, 0.44), (255, 255, 255, 90))
    return c


def icon_fast():
    """Fast-forward: two arrowheads one after the other."""
    c = Canvas(128)
    c.fill(union(poly([(0.12, 0.2), (0.5, 0.5), (0.12, 0.8)]), poly([(0.48, 0.2), (0.86, 0.5), (0.48, 0.8)])),
           WHITE)
    return c


def icon_gallery():
    """A framed picture: hills under a sun."""
    c = Canvas(128)
    frame = rrect(0.1, 0.18, 0.9, 0.82, 0.06)
    inner = rrect(0.17, 0.25, 0.83, 0.75, 0.03)
    c.fill(minus(frame, inner), WHITE)
    c.fill(poly([(0.17, 0.75), (0.4, 0.44), (0.56, 0.62), (0.66, 0.52), (0.83, 0.75)]), WHITE)
    c.fill(circle(0.66, 0.38, 0.07), WHITE)
    return c


def icon_sideways():
    """Left and right: the launcher's way of moving."""
    c = Canvas(128)
    c.fill(union(poly([(0.04, 0.5), (0.3, 0.24), (0.3, 0.76)]), poly([(0.96, 0.5), (0.7, 0.24), (0.7, 0.76)]),
                 rrect(0.26, 0.43, 0.74, 0.57, 0.03)), WHITE)
    return c


def coin():
    c = Canvas(128)
    c.fill(circle(0.5, 0.5, 0.46), hexc("#E8A317"))
    c.fill(circle(0.5, 0.46, 0.42), hexc("#FFC93C"))
    c.fill(ring(0.5, 0.46, 0.28, 0.33), hexc("#F5A623"))
    c.fill(rrect(0.44, 0.28, 0.56, 0.64, 0.04), hexc("#F5A623"))
    return c


def level_button(base, dark, extra):
    c = Canvas(160)
    c.fill(rrect(0.04, 0.08, 0.96, 0.98, 0.2), hexc(dark))
    c.fill(rrect(0.04, 0.02, 0.96, 0.9, 0.2), hexc(base))
    c.fill(rrect(0.12, 0.08, 0.88, 0.3, 0.1), (255, 255, 255, 40))
    extra(c)
    return c


def level_locked():
    return level_button("#56608A", "#3D456A",
                        lambda c: c.fill(union(rrect(0.7, 0.7, 0.9, 0.88, 0.03), ring(0.8, 0.7, 0.05, 0.085, 0, 180)),
                                         (255, 255, 255, 120)))


def level_passed():
    # No mark of its own: the level's stars sit along its lower edge.
    return level_button("#35C98A", "#239468", lambda c: None)


def level_current():
    return level_button("#FF7A45", "#D9552A",
                        lambda c: c.fill(minus(rrect(0.0, 0.0, 1.0, 0.94, 0.22), rrect(0.05, 0.05, 0.95, 0.89, 0.18)),
                                         hexc("#FFE08A")))


# The slowest first, so that the processes finish close together.
SPRITES = [level_locked, level_current, level_passed, icon_grid, icon_gear, coin, icon_home, icon_lock,
           icon_restart, icon_check, icon_play, icon_close, icon_pause, icon_touch, icon_fast, icon_gallery,
           icon_sideways]


def draw(job):
    folder, index = job
    make = SPRITES[index]
    make().save(folder, make.__name__)
    return make.__name__


if __name__ == "__main__":
    folder = os.path.join(out_dir(__doc__.splitlines()[0]), "_UI", "sprites")
    os.makedirs(folder, exist_ok=True)
    with ProcessPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        list(pool.map(draw, [(folder, i) for i in range(len(SPRITES))]))
