#!/usr/bin/env python3
"""Writes the C++ headers that carry the names of scripts/authoring/names.py into
the game: src/ui/WindowNames.h and src/gameplay/SceneNames.h. They belong wholly
to this script (the regeneration check compares them); change a name in
names.py and run it again.

    scripts/names_headers.py [--out DIR]   (DIR stands for the repository's root)
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from authoring import names as N  # noqa: E402
from authoring.output import REPO  # noqa: E402

HEADER = "// Written by scripts/names_headers.py from scripts/authoring/names.py: edit those.\n"


def header(comment, namespace, entries):
    lines = ["#pragma once", HEADER.rstrip("\n")]
    lines += ["// " + c for c in comment]
    lines += ["", "namespace %s {" % namespace, ""]
    for name, value, note in entries:
        if note:
            lines.append("// " + note)
        lines.append('inline constexpr const char* %s = "%s";' % (name, value))
    lines += ["", "}  // namespace %s" % namespace, ""]
    return "\n".join(lines)


WINDOWS = header(
    ["The names of the game's windows. A window is created, shown and closed by",
     "its name, which its asset \"_UI/<name>\" carries as the window's uiType."],
    "WindowNames",
    [("kHome", N.HOME, None), ("kLevelSelect", N.LEVELS, None), ("kGame", N.PLAY, None),
     ("kWin", N.WIN, None), ("kFail", N.FAIL, None), ("kSetting", N.SETTINGS, None),
     ("kPopup", N.POPUP, "The pop-up that buttons send a text to."),
     ("kPause", N.PAUSE, "The pause card of a level (resume, restart, home) and the question before quitting."),
     ("kQuit", N.QUIT, None),
     ("kGallery", N.GALLERY, "Every picture revealed so far, and the outlines of the others."),
     ("kMyPictures", N.MY_PICTURES, "The player's own pictures made into levels.")])

SCENE = header(
    ["The scene roots of the playfield and the aiming, and the paths of the",
     "playfield's parts below its root, as the level flow, the launcher and the",
     "aiming look them up."],
    "SceneNames",
    [("kPlayfield", N.PLAYFIELD_ROOT, None),
     ("kTouchArea", N.TOUCH_ROOT, "The root whose drags aim and move the launcher."),
     ("kPaddle", N.PADDLE, None), ("kShape", N.SHAPE, None),
     ("kOutline", N.OUTLINE, "Below kShape: the faint drawing of the hidden picture."),
     ("kSpawn", N.SPAWN, None), ("kLineRender", N.LINE_RENDER, None),
     ("kLeftWall", N.WALLS + "/" + N.LEFT_WALL, None),
     ("kRightWall", N.WALLS + "/" + N.RIGHT_WALL, None)])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=REPO, help="the repository root to write under (default: %(default)s)")
    root = parser.parse_args().out
    for rel, text in (("src/ui/WindowNames.h", WINDOWS), ("src/gameplay/SceneNames.h", SCENE)):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
