#!/usr/bin/env python3
"""Writes the window templates (assets/_UI/<window>.json, one per window), their
show/hide animator controllers (assets/_Anim/*.json) and the "UI" canvas root of
the first scene (assets/scenes/ui.json, which includes the home and level-select
windows by reference). These files are wholly generated: change this script, not
them. Hand-made changes to the screens go in a hand-owned file that includes
them (assets/scenes/main.json overrides the home window's level button).

One palette and one set of widget builders keep every screen in the same
style. Canvas units: 1080 wide, y up, at least 1920 tall. Run after changing a
screen (--out DIR writes elsewhere), then look at scripts/screenshots.sh."""

from authoring import names as N
from authoring.output import out_dir, write_json

# ---- palette --------------------------------------------------------------
BG = "#1F2A50"
BG_DEEP = "#172040"
BG_SPOT = "#2C3A6B"
ORANGE = "#FF7A45"
ORANGE_DARK = "#D9552A"
YELLOW = "#FFC93C"
GREEN = "#35C98A"
GREEN_DARK = "#239468"
BLUE = "#4D7CFE"
BLUE_DARK = "#3557C9"
PINK = "#FF5D8F"
PURPLE = "#9B6BFF"
WHITE = "#FFFFFF"
INK = "#2B2D42"
MUTED = "#8D99AE"
PANEL = "#FFFFFF"
PANEL_SOFT = "#EEF1F8"
DIM = "#0B1020B8"
GREY = "#B6BDCC"
GREY_DARK = "#8E96A8"

SPRITES = "_UI/sprites/"

# The least a control's touch area spans, in canvas units: 48 CSS pixels on a
# phone 390 pixels wide (1080 units across), the usual size of a fingertip.
MIN_TOUCH = 134


# ---- builders ---------------------------------------------------------------
def rt(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def stretch(inset=0):
    return rt((0, 0), (1, 1), size=(-2 * inset, -2 * inset))


def node(name, rect, comps=(), children=(), active=True):
    n = {"name": name, "components": [rect] + list(comps)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def image(color=WHITE, radius=0, sprite=None, raycast=True):
    c = {"type": "Image", "color": color}
    if radius:
        c["cornerRadius"] = radius
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size=56, color=WHITE, bold=True, align="MiddleCenter", shadow=False, outline=False):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "fontStyle": 1 if bold else 0, "bestFit": True, "minSize": max(16, size // 2), "maxSize": size,
         "raycastTarget": False}
    if shadow:
        c.update({"shadow": True, "shadowColor": "#00000055", "shadowOffset": [0, -5]})
    if outline:
        c.update({"outline": True, "outlineColor": "#00000040", "outlineWidth": 3})
    return c


def localized(key):
    return {"type": "LocalizedText", "keyString": key}


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(calls=(), pressed="#D0D4DE"):
    return {"type": "Button", "onClick": list(calls), "pressedColor": pressed}


def ui_btn(*actions):
    """Sub_UIBtn with (kind, name) actions: N.OPEN or N.CLOSE a window, N.POPUP_INFO a text."""
    return {"type": "Sub_UIBtn", "evtNameList": [a[1] for a in actions], "evtTypeList": [a[0] for a in actions]}


def label(name, value, size, color=WHITE, rect=None, key=None, **kw):
    comps = [text(value, size, color, **kw)]
    if key:
        comps.append(localized(key))
    return node(name, rect or stretch(), comps)


def touch_area(rect):
    """An invisible margin that brings a smaller control's touch area up to
    MIN_TOUCH each way; it draws nothing, and a press on it goes to the control."""
    w, h = rect["sizeDelta"]
    grow = (max(0, MIN_TOUCH - w), max(0, MIN_TOUCH - h))
    if grow == (0, 0):
        return []
    return [node("TouchArea", rt((0, 0), (1, 1), size=grow), [image("#00000000")])]


def pill(name, rect, color, dark, caption=None, key=None, calls=(), actions=(), size=64, icon=None,
         children=(), active=True, text_name="Label"):
    """A rounded button with a darker lower edge, an optional icon and caption."""
    h = rect["sizeDelta"][1]
    kids = [node("Shade", rt((0, 0), (1, 0), pivot=(0.5, 0), size=(0, h)), [image(dark, h / 2, raycast=False)]),
            node("Face", rt((0, 0), (1, 1), size=(0, -10), pos=(0, 5)), [image(color, h / 2 - 2, raycast=False)])]
    if icon:
        kids.append(node("Icon", rt((0, 0.5), pivot=(0, 0.5), size=(h * 0.5, h * 0.5), pos=(h * 0.32, 5)),
                         [image(WHITE, sprite=SPRITES + icon, raycast=False)]))
    if caption is not None:
        pad = h * 0.7 if icon else 0
        kids.append(node(text_name, rt((0, 0), (1, 1), size=(-pad - 40, -20), pos=(pad / 2, 5)),
                         [text(caption, size, WHITE, shadow=True)] + ([localized(key)] if key else [])))
    comps = [image("#00000000", h / 2), button(calls)]
    if actions:
        comps.append(ui_btn(*actions))
    return node(name, rect, comps, kids + list(children) + touch_area(rect), active)


def round_icon(name, rect, color, dark, icon, calls=(), actions=()):
    h = rect["sizeDelta"][1]
    kids = [node("Shade", rt((0, 0), (1, 0), pivot=(0.5, 0), size=(0, h)), [image(dark, h / 2, raycast=False)]),
            node("Face", rt((0, 0), (1, 1), size=(0, -10), pos=(0, 5)), [image(color, h / 2 - 2, raycast=False)]),
            node("Icon", rt(size=(h * 0.5, h * 0.5), pos=(0, 5)), [image(WHITE, sprite=SPRITES + icon, raycast=False)])]
    comps = [image("#00000000", h / 2), button(calls)]
    if actions:
        comps.append(ui_btn(*actions))
    return node(name, rect, comps, kids + touch_area(rect))


def star_slot(name, x, y, size, empty="#D8DDE8"):
    """A star place: grey until earned, when its Full child shows."""
    return node(name, rt(size=(size, size), pos=(x, y)), [image(empty, sprite="star", raycast=False)], [
        node("Full", stretch(), [image(YELLOW, sprite="star", raycast=False)], active=False)])


def window(name, layer, panel_comps, children, fade="WindowFade", show_delay=0.0, close_delay=0.2, hidden=False,
           group=True, panel_first=False):
    # A scene window that starts hidden leaves the active tree in its start step;
    # panels listed first get their own start step while it is still active.
    comps = list(panel_comps) if panel_first else []
    comps += [{"type": "UIMain", "uiType": name, "defaultLayer": layer, "showDelay": show_delay,
              "closeDelay": close_delay, "awakeHideen": hidden}]
    if group:
        comps.append({"type": "CanvasGroup", "alpha": 1})
    comps.append({"type": "Animator", "controller": {"resource": "_Anim/" + fade}, "updateMode": "UnscaledTime"})
    comps.append({"type": "UISub_Fade"})
    if not panel_first:
        comps += panel_comps
    return {"name": name, "components": [stretch()] + comps, "children": children}


def back(button=None, open_window=None, quits=False, also=None):
    """What back (Escape, a phone's back button) does while the window is on top:
    press the control at path `button` (or, while that one is hidden, the one at
    `also`), or open the window `open_window`."""
    c = {"type": "BackAction"}
    if button:
        c["button"] = {"ref": button, "component": "Button"}
    if also:
        c["otherwise"] = {"ref": also, "component": "Button"}
    if open_window:
        c["openWindow"] = open_window
    if quits:
        c["quits"] = True
    return c


def safe_area(children):
    return node("SafeArea", stretch(), [{"type": "SafeAreaFitter"}], children)


def dim():
    return node("Dim", stretch(), [image(DIM)])


def card(w, h, children, y=0, color=PANEL):
    # The shadow hangs wholly below the card's lower edge: children draw over their
    # parent, so a shadow reaching into the card would draw a grey band across it.
    return node("Panel", rt(size=(w, h), pos=(0, y)), [image(color, 56)], [
        node("Shadow", rt((0, 0), (1, 0), pivot=(0.5, 1), size=(-120, 22), pos=(0, 0)),
             [image("#00000040", 11, raycast=False)])] + children)


def spots():
    """Soft colour spots of the home and level backgrounds."""
    marks = [(0.1, 0.9, 420, BLUE), (0.95, 0.78, 360, PINK), (0.0, 0.35, 300, PURPLE), (0.92, 0.15, 440, ORANGE),
             (0.5, 0.55, 900, BG_SPOT)]
    return [node("Spot%d" % i, rt((x, y), size=(s, s)), [image(c + "30", sprite="softcircle", raycast=False)])
            for i, (x, y, s, c) in enumerate(marks)]


# ---- windows ------------------------------------------------------------------
def home():
    tiles = []
    colors = [ORANGE, YELLOW, GREEN, BLUE, PINK, PURPLE, GREEN, ORANGE, BLUE]
    hidden = {1, 5, 6}
    for i, c in enumerate(colors):
        x, y = (i % 3 - 1) * 152, (1 - i // 3) * 152
        tiles.append(node("Tile%d" % i, rt(size=(134, 134), pos=(x, y)),
                          [image(GREY if i in hidden else c, 27, raycast=False)]))
    # Top to bottom inside the safe area: the title, the emblem, the prompt and the
    # two round buttons. The emblem keeps to the middle of what the title and the
    # prompt leave, so the four never meet on any screen down to a safe height of
    # about 1540 units (a short screen with a notch and a banner below).
    emblem = node("Emblem", rt((0.5, 0.5), size=(500, 500), pos=(0, 60)),
                  [image("#FFFFFF18", 72, raycast=False)], tiles + [
                      node("Ball", rt(size=(80, 80), pos=(152, -224)), [image(WHITE, sprite="circle", raycast=False)])])
    bottom = node("Bottom", rt((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 260), pos=(0, 30)), [], [
        round_icon("LevelsButton", rt((0.5, 0.5), size=(170, 170), pos=(-230, 0)), BLUE, BLUE_DARK, "icon_grid",
                   actions=[(N.CLOSE, N.HOME), (N.OPEN, N.LEVELS)]),
        round_icon("GalleryButton", rt((0.5, 0.5), size=(170, 170), pos=(0, 0)), PINK, "#D63C6E", "icon_gallery",
                   actions=[(N.CLOSE, N.HOME), (N.OPEN, N.GALLERY)]),
        round_icon("SettingsButton", rt((0.5, 0.5), size=(170, 170), pos=(230, 0)), PURPLE, "#7549D6", "icon_gear",
                   actions=[(N.OPEN, N.SETTINGS)]),
    ])
    tap = node("TapToPlay", rt((0.5, 0), size=(900, 120), pos=(0, 500)),
               [text("Tap to play", 84, WHITE, shadow=True),
                {"type": "Animator", "controller": {"resource": "_Anim/Pulse"}, "updateMode": "UnscaledTime"}])
    # The level the tap starts, between the prompt and the round buttons.
    level = label("LevelText", "Level 1", 56, YELLOW, rt((0.5, 0), size=(700, 76), pos=(0, 372)), shadow=True)
    title = node("Title", rt((0.5, 1), pivot=(0.5, 1), size=(1000, 360), pos=(0, -80)), [], [
        label("Name", "弹球揭画", 170, WHITE, rt((0, 0.4), (1, 1), size=(0, 0)), key="GameTitle", shadow=True),
        label("Tagline", "", 54, YELLOW, rt((0, 0), (1, 0.36), size=(0, 0)), key="Tagline", bold=False),
    ])
    background = node("Background", stretch(),
                      [image(BG), button([call("", "UIHomePage", "GameStart")], pressed=WHITE),
                       ui_btn((N.CLOSE, N.HOME), (N.OPEN, N.PLAY))],
                      spots())
    return window(N.HOME, N.DYNAMIC, [{"type": "UIHomePage", "tapToPlay": {"ref": "SafeArea/TapToPlay"},
                                       "levelText": {"ref": "SafeArea/LevelText"}},
                                      back(open_window=N.QUIT, quits=True)],
                  [background, safe_area([title, emblem, tap, level, bottom])])


def levels():
    pages = []
    per_page, cols, rows = 20, 4, 5
    cell_w, cell_h = 230, 230
    for p in range(6):
        items = []
        for i in range(per_page):
            lv = p * per_page + i + 1
            x = (i % cols - (cols - 1) / 2) * cell_w
            y = ((rows - 1) / 2 - i // cols) * cell_h
            items.append(node("Level%d" % lv, rt(size=(200, 200), pos=(x, y)), [
                image(WHITE, sprite=SPRITES + "level_locked"),
                button([call("Scroll View/Content/Page%d/Level%d" % (p + 1, lv), "LevelItem", "StartGame")]),
                ui_btn((N.CLOSE, N.LEVELS), (N.OPEN, N.PLAY)),
                {"type": "LevelItem", "lv": lv},
            ], [node("level", rt((0, 0), (1, 1), size=(-30, -70), pos=(0, 22)),
                     [text(str(lv), 76, WHITE, shadow=True)]),
                # The best stars of a level played; UILevel shows them.
                node("Stars", rt((0.5, 0), size=(150, 46), pos=(0, 44)), [], [
                    star_slot("Star%d" % k, (k - 1) * 48, 0, 42, empty="#00000040") for k in range(3)],
                     active=False)]))
        pages.append(node("Page%d" % (p + 1), rt((0, 0.5), pivot=(0, 0.5), size=(1080, 1200), pos=(p * 1080, 0)),
                          [], items))
    content = node("Content", rt((0, 0.5), pivot=(0, 0.5), size=(6 * 1080, 1200)), [], pages)
    view = node("Scroll View", rt((0.5, 0.5), size=(1080, 1200), pos=(0, 20)), [
        image("#00000000"),
        {"type": "ScrollRect", "content": {"ref": "Scroll View/Content"}, "horizontal": True, "vertical": False},
        {"type": "PageView", "smooting": 6, "sensitivity": 0.6,
         "sprite": [{"ref": "Dots/Dot%d/On" % (i + 1)} for i in range(6)]},
    ], [content])
    dots = node("Dots", rt((0.5, 0.5), size=(6 * 60, 40), pos=(0, -650)), [], [
        node("Dot%d" % (i + 1), rt((0, 0.5), size=(26, 26), pos=(30 + i * 60, 0)),
             [image("#FFFFFF40", sprite="circle", raycast=False)],
             [node("On", rt(size=(34, 34)), [image(YELLOW, sprite="circle", raycast=False)])]) for i in range(6)])
    top = node("TopBar", rt((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 200), pos=(0, -20)), [], [
        round_icon("Back", rt((0, 0.5), pivot=(0, 0.5), size=(140, 140), pos=(50, 0)), BLUE, BLUE_DARK, "icon_home",
                   calls=[call("", "UILevel", "OnReturnLobby")], actions=[(N.CLOSE, N.LEVELS)]),
        label("Title", "Levels", 96, WHITE, rt((0.5, 0.5), size=(600, 150)), shadow=True),
        # Stars earned over every level, of all there are to earn.
        node("StarTotal", rt((1, 0.5), pivot=(1, 0.5), size=(270, 100), pos=(-40, 0)),
             [image("#00000055", 50, raycast=False)], [
                 node("Star", rt((0, 0.5), pivot=(0, 0.5), size=(70, 70), pos=(16, 2)),
                      [image(YELLOW, sprite="star", raycast=False)]),
                 label("Text", "0/339", 46, WHITE, rt((0, 0), (1, 1), size=(-100, 0), pos=(44, 0)), shadow=True)]),
    ])
    # The player's own pictures, below the pages.
    mine = pill("MyPictures", rt((0.5, 0), size=(560, 130), pos=(0, 110)), PINK, "#D63C6E", "My pictures",
                key="MyPictures", icon="icon_gallery", size=56, actions=[(N.CLOSE, N.LEVELS), (N.OPEN, N.MY_PICTURES)])
    body = node("Background", stretch(), [image(BG)], spots())
    return window(N.LEVELS, N.DYNAMIC, [{
        "type": "UILevel", "pageLevel": per_page, "title": {"ref": "SafeArea/TopBar/Title"},
        "starTotal": {"ref": "SafeArea/TopBar/StarTotal/Text"},
        "allSprites": [SPRITES + "level_locked", SPRITES + "level_passed", SPRITES + "level_current"]},
        back("SafeArea/TopBar/Back")],
        [body, view, dots, safe_area([top, mine])], hidden=True, panel_first=True)


def hud():
    top = node("TopBar", rt((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 170), pos=(0, -24)), [], [
        round_icon("Home", rt((0, 0.5), pivot=(0, 0.5), size=(130, 130), pos=(36, 0)), BLUE, BLUE_DARK, "icon_home",
                   calls=[call("", "UIGame", "OnGamePause")]),
        round_icon("Restart", rt((0, 0.5), pivot=(0, 0.5), size=(130, 130), pos=(186, 0)), PURPLE, "#7549D6",
                   "icon_restart", calls=[call("", "UIGame", "OnGameReset")]),
        node("LevelPill", rt((0.5, 0.5), size=(330, 110), pos=(0, 0)), [image("#00000055", 55, raycast=False)], [
            label("LevelText", "Level 1", 60, WHITE, stretch(10), shadow=True)]),
        round_icon("Pause", rt((1, 0.5), pivot=(1, 0.5), size=(130, 130), pos=(-36, 0)), ORANGE, ORANGE_DARK,
                   "icon_pause", calls=[call("", "UIGame", "OnPause")]),
        # Under the pause control, level with the revealed share.
        pill("Skip", rt((1, 0.5), pivot=(1, 0.5), size=(250, 120), pos=(-36, -165)), GREEN, GREEN_DARK, "Skip",
             icon="icon_play", size=54, calls=[call("", "UIGame", "Skip")], text_name="SkipText"),
    ])
    # Under the home control, level with the revealed share: offered once the shot's
    # balls have been in play for a while; lit while the game runs at double speed.
    fast_rect = rt((0, 1), pivot=(0, 0.5), size=(200, 110), pos=(36, -253))
    fast = node("FastForward", fast_rect,
                [image("#00000000", 55), button([call("", "UIGame", "ToggleFastForward")])], [
        node("Shade", rt((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 110)), [image(BLUE_DARK, 55, raycast=False)]),
        node("Face", rt((0, 0), (1, 1), size=(0, -10), pos=(0, 5)), [image(BLUE, 53, raycast=False)]),
        node("On", rt((0, 0), (1, 1), size=(0, -10), pos=(0, 5)), [image(YELLOW, 53, raycast=False)], [
            node("Glow", rt(size=(240, 150)), [image(YELLOW + "55", sprite="softcircle", raycast=False)])],
             active=False),
        node("Icon", rt((0, 0.5), pivot=(0, 0.5), size=(60, 60), pos=(30, 5)),
             [image(WHITE, sprite=SPRITES + "icon_fast", raycast=False)]),
        label("Label", "×2", 54, WHITE, rt((0, 0), (1, 1), size=(-100, -20), pos=(40, 5)), shadow=True),
    ] + touch_area(fast_rect), active=False)
    progress = node("Progress", rt((0.5, 1), pivot=(0.5, 1), size=(260, 86), pos=(0, -210)),
                    [image("#00000055", 43, raycast=False)], [label("Percent", "0%", 56, YELLOW, stretch(6))])
    # The first levels' hint, on the floor below the launcher, clear of the aim line.
    # Only its close control takes presses: a drag that starts on the card aims as
    # anywhere else.
    hint = node("Hint", rt((0.5, 0), size=(940, 130), pos=(0, 100)), [image("#0B1020C8", 65, raycast=False)], [
        node("Icon", rt((0, 0.5), pivot=(0, 0.5), size=(86, 86), pos=(28, 0)),
             [image(WHITE, sprite=SPRITES + "icon_touch", raycast=False)]),
        label("HintText", "Drag to aim", 52, WHITE, rt((0, 0), (1, 1), size=(-270, -20), pos=(-4, 0))),
        round_icon("Close", rt((1, 0.5), pivot=(1, 0.5), size=(90, 90), pos=(-22, 0)), GREY_DARK, "#6E7588",
                   "icon_close", calls=[call("", "PlayHints", "Skip")]),
    ], active=False)
    return window(N.PLAY, N.STILL, [{
        "type": "UIGame", "levelText": {"ref": "SafeArea/TopBar/LevelPill/LevelText"},
        "percentText": {"ref": "SafeArea/Progress/Percent"}, "skip": {"ref": "SafeArea/TopBar/Skip"},
        "skipGame": {"ref": "SafeArea/TopBar/Skip/SkipText"},
        "fastForward": {"ref": "SafeArea/FastForward"}, "fastForwardOn": {"ref": "SafeArea/FastForward/On"}},
        {"type": "PlayHints", "card": {"ref": "SafeArea/Hint"}, "text": {"ref": "SafeArea/Hint/HintText"}},
        back("SafeArea/TopBar/Pause")],
        [safe_area([top, progress, fast, hint])])


# The gallery's pages: three pictures across, four down.
GALLERY_COLS, GALLERY_ROWS, GALLERY_CELL = 3, 4, 330
GALLERY_PAGES = 10  # 113 pictures, twelve to a page


def gallery():
    """Every level's picture: the revealed ones in colour, the others as faint
    outlines, on pages like the level select's; a tap on a revealed one shows it
    full size until a tap (or back) closes it."""
    per_page = GALLERY_COLS * GALLERY_ROWS
    pages = []
    for p in range(GALLERY_PAGES):
        tiles = []
        for i in range(per_page):
            lv = p * per_page + i + 1
            x = (i % GALLERY_COLS - (GALLERY_COLS - 1) / 2) * GALLERY_CELL
            y = ((GALLERY_ROWS - 1) / 2 - i // GALLERY_COLS) * GALLERY_CELL
            tiles.append(node("Picture%d" % lv, rt(size=(300, 300), pos=(x, y)), [
                image(BG_DEEP, 36), button([call("", "UIGallery", "View", lv)], pressed="#3A4A80")], [
                node("Image", stretch(14), [{"type": "Image", "color": WHITE, "preserveAspect": True,
                                             "raycastTarget": False}]),
                node("Number", rt((0, 0), pivot=(0, 0), size=(84, 56), pos=(10, 10)),
                     [image("#00000066", 28, raycast=False)], [label("Text", str(lv), 36, WHITE, stretch())]),
            ]))
        pages.append(node("Page%d" % (p + 1), rt((0, 0.5), pivot=(0, 0.5), size=(1080, 1320),
                                                pos=(p * 1080, 0)), [], tiles))
    content = node("Content", rt((0, 0.5), pivot=(0, 0.5), size=(GALLERY_PAGES * 1080, 1320)), [], pages)
    view = node("Scroll View", rt((0.5, 0.5), size=(1080, 1320), pos=(0, -10)), [
        image("#00000000"),
        {"type": "ScrollRect", "content": {"ref": "Scroll View/Content"}, "horizontal": True, "vertical": False},
        {"type": "PageView", "smooting": 6, "sensitivity": 0.6,
         "sprite": [{"ref": "Dots/Dot%d/On" % (i + 1)} for i in range(GALLERY_PAGES)]},
    ], [content])
    dots = node("Dots", rt((0.5, 0.5), size=(GALLERY_PAGES * 50, 40), pos=(0, -710)), [], [
        node("Dot%d" % (i + 1), rt((0, 0.5), size=(24, 24), pos=(25 + i * 50, 0)),
             [image("#FFFFFF40", sprite="circle", raycast=False)],
             [node("On", rt(size=(32, 32)), [image(YELLOW, sprite="circle", raycast=False)])])
        for i in range(GALLERY_PAGES)])
    top = node("TopBar", rt((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 200), pos=(0, -20)), [], [
        round_icon("Back", rt((0, 0.5), pivot=(0, 0.5), size=(140, 140), pos=(50, 0)), BLUE, BLUE_DARK, "icon_home",
                   actions=[(N.CLOSE, N.GALLERY), (N.OPEN, N.HOME)]),
        label("Title", "Gallery", 96, WHITE, rt((0.5, 0.5), size=(520, 150)), key="Gallery", shadow=True),
        node("Count", rt((1, 0.5), pivot=(1, 0.5), size=(250, 100), pos=(-40, 0)),
             [image("#00000055", 50, raycast=False)], [label("Text", "0 / 113", 46, WHITE, stretch(8), shadow=True)]),
    ])
    # One picture, full size, over the others until a tap anywhere takes it away.
    viewer = node("Viewer", stretch(), [image("#0B1020F2"), button([call("", "UIGallery", "CloseViewer")],
                                                                  pressed="#0B1020F2")], [
        safe_area([
            node("Frame", rt((0.5, 0.5), size=(1040, 1400), pos=(0, 40)), [image(BG_DEEP, 48, raycast=False)], [
                node("Image", stretch(24), [{"type": "Image", "color": WHITE, "preserveAspect": True,
                                              "raycastTarget": False}])]),
            node("Caption", rt((0.5, 0), size=(760, 120), pos=(0, 130)), [image("#0B1020B0", 60, raycast=False)], [
                label("Text", "Level 1", 56, WHITE, stretch(10), shadow=True)]),
            node("Stars", rt((0.5, 0), size=(260, 80), pos=(0, 250)), [],
                 [star_slot("Star%d" % k, (k - 1) * 84, 0, 72, empty="#FFFFFF30") for k in range(3)]),
        ])], active=False)
    body = node("Background", stretch(), [image(BG)], spots())
    return window(N.GALLERY, N.DYNAMIC, [{
        "type": "UIGallery", "pageSize": per_page, "count": {"ref": "SafeArea/TopBar/Count/Text"},
        "viewer": {"ref": "Viewer"}, "viewerImage": {"ref": "Viewer/SafeArea/Frame/Image", "component": "Image"},
        "viewerCaption": {"ref": "Viewer/SafeArea/Caption/Text", "component": "Text"},
        "viewerStars": [{"ref": "Viewer/SafeArea/Stars/Star%d/Full" % k} for k in range(3)]},
        back("Viewer", also="SafeArea/TopBar/Back")],
        [body, view, dots, safe_area([top]), viewer], panel_first=True)


# The player's own pictures: pages of three across, three down, up to the 100 kept.
MINE_COLS, MINE_ROWS, MINE_CELL_W, MINE_CELL_H = 3, 3, 340, 420
MINE_PAGES = 12


def my_pictures():
    """The player's pictures made into levels: each with its thumbnail, name and
    progress (the best share revealed, or the stars once won); a tap plays it, its
    cross asks before deleting it."""
    per_page = MINE_COLS * MINE_ROWS
    pages = []
    for p in range(MINE_PAGES):
        tiles = []
        for i in range(per_page):
            n = p * per_page + i
            x = (i % MINE_COLS - (MINE_COLS - 1) / 2) * MINE_CELL_W
            y = ((MINE_ROWS - 1) / 2 - i // MINE_COLS) * MINE_CELL_H
            tiles.append(node("Picture%d" % n, rt(size=(310, 395), pos=(x, y)), [
                image(BG_DEEP, 36), button([call("", "UIMyPictures", "Play", n)], pressed="#3A4A80")], [
                node("Image", rt((0, 1), (1, 1), pivot=(0.5, 1), size=(-28, 270), pos=(0, -14)),
                     [{"type": "Image", "color": WHITE, "preserveAspect": True, "raycastTarget": False}]),
                label("Name", "", 34, WHITE, rt((0, 0), (1, 0), pivot=(0.5, 0), size=(-24, 46), pos=(0, 56)),
                      bold=False),
                label("Progress", "0%", 34, YELLOW, rt((0, 0), (1, 0), pivot=(0.5, 0), size=(-24, 44), pos=(0, 12))),
                node("Stars", rt((0.5, 0), size=(140, 44), pos=(0, 34)), [],
                     [star_slot("Star%d" % k, (k - 1) * 46, 0, 40, empty="#FFFFFF30") for k in range(3)], active=False),
                round_icon("Delete", rt((1, 1), size=(84, 84), pos=(-16, -16)), PINK, "#D63C6E", "icon_close",
                           calls=[call("", "UIMyPictures", "AskDelete", n)]),
            ], active=False))
        pages.append(node("Page%d" % (p + 1), rt((0, 0.5), pivot=(0, 0.5), size=(1080, 1320),
                                                pos=(p * 1080, 0)), [], tiles))
    content = node("Content", rt((0, 0.5), pivot=(0, 0.5), size=(MINE_PAGES * 1080, 1320)), [], pages)
    view = node("Scroll View", rt((0.5, 0.5), size=(1080, 1320), pos=(0, -10)), [
        image("#00000000"),
        {"type": "ScrollRect", "content": {"ref": "Scroll View/Content"}, "horizontal": True, "vertical": False},
        {"type": "PageView", "smooting": 6, "sensitivity": 0.6,
         "sprite": [{"ref": "Dots/Dot%d/On" % (i + 1)} for i in range(MINE_PAGES)]},
    ], [content])
    dots = node("Dots", rt((0.5, 0.5), size=(MINE_PAGES * 50, 40), pos=(0, -710)), [], [
        node("Dot%d" % (i + 1), rt((0, 0.5), size=(24, 24), pos=(25 + i * 50, 0)),
             [image("#FFFFFF40", sprite="circle", raycast=False)],
             [node("On", rt(size=(32, 32)), [image(YELLOW, sprite="circle", raycast=False)])])
        for i in range(MINE_PAGES)])
    top = node("TopBar", rt((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 200), pos=(0, -20)), [], [
        round_icon("Back", rt((0, 0.5), pivot=(0, 0.5), size=(140, 140), pos=(50, 0)), BLUE, BLUE_DARK, "icon_grid",
                   actions=[(N.CLOSE, N.MY_PICTURES), (N.OPEN, N.LEVELS)]),
        label("Title", "My pictures", 80, WHITE, rt((0.5, 0.5), size=(560, 150)), key="MyPictures", shadow=True),
        node("Count", rt((1, 0.5), pivot=(1, 0.5), size=(250, 100), pos=(-40, 0)),
             [image("#00000055", 50, raycast=False)], [label("Text", "0 / 100", 46, WHITE, stretch(8), shadow=True)]),
    ])
    empty = label("Empty", "Drop a picture (SVG, PNG or JPEG) on the game's window to play it as a level.", 54,
                  WHITE, rt((0.5, 0.5), size=(900, 400), pos=(0, 40)), key="MyPicturesEmpty", bold=False)
    note = label("Note", "", 40, YELLOW, rt((0.5, 0), size=(1000, 80), pos=(0, 70)), bold=False)
    confirm = node("Confirm", stretch(), [image(DIM)], [card(880, 600, [
        label("Ask", "Delete this picture and its progress?", 54, INK, rt((0.5, 1), size=(780, 160), pos=(0, -120)),
              key="PictureDeleteAsk"),
        label("Name", "", 44, MUTED, rt((0.5, 1), size=(780, 80), pos=(0, -250)), bold=False),
        pill("DeleteButton", rt((0.5, 0), size=(360, 140), pos=(-195, 110)), PINK, "#D63C6E", "Delete",
             key="Delete", size=60, calls=[call("", "UIMyPictures", "ConfirmDelete")]),
        pill("CancelButton", rt((0.5, 0), size=(360, 140), pos=(195, 110)), GREY, GREY_DARK, "Cancel",
             key="Cancel", size=60, calls=[call("", "UIMyPictures", "CancelDelete")]),
    ])], active=False)
    body = node("Background", stretch(), [image(BG)], spots())
    return window(N.MY_PICTURES, N.DYNAMIC, [{
        "type": "UIMyPictures", "pageSize": per_page, "count": {"ref": "SafeArea/TopBar/Count/Text"},
        "empty": {"ref": "Empty"}, "note": {"ref": "SafeArea/Note", "component": "Text"},
        "confirm": {"ref": "Confirm"}, "confirmName": {"ref": "Confirm/Panel/Name", "component": "Text"}},
        back("Confirm/Panel/CancelButton", also="SafeArea/TopBar/Back")],
        [body, view, dots, empty, safe_area([top, note]), confirm], panel_first=True)


# The win card's offer row (triple the coins for a video): the card is this much
# shorter when no video is ready, as on the desktop, where no offer can be served.
WIN_AD_ROW = 180
WIN_CARD = 1200


def reason(name):
    """One line of what the stars came from: a tick or a cross, and its text. UIWin
    fills and stacks the lines it needs."""
    return node(name, rt((0.5, 1), size=(700, 64), pos=(0, 0)), [], [
        node("Yes", rt((0, 0.5), pivot=(0, 0.5), size=(50, 50), pos=(14, 0)),
             [image(GREEN, sprite=SPRITES + "icon_check", raycast=False)]),
        node("No", rt((0, 0.5), pivot=(0, 0.5), size=(44, 44), pos=(17, 0)),
             [image(PINK, sprite=SPRITES + "icon_close", raycast=False)], active=False),
        label("Text", "", 44, INK, rt((0, 0), (1, 1), size=(-96, 0), pos=(44, 0)), bold=False,
              align="MiddleLeft")])


def win():
    stars = [star_slot("Star%d" % i, x, y, s) for i, (x, y, s) in enumerate([(-190, -10, 150), (0, 30, 200),
                                                                              (190, -10, 150)])]
    panel = card(880, WIN_CARD, [
        node("Ribbon", rt((0.5, 1), size=(760, 170), pos=(0, 0)), [image(ORANGE, 85, raycast=False)], [
            label("Amazing", "Amazing!", 88, WHITE, stretch(14), shadow=True)]),
        node("Stars", rt((0.5, 1), size=(600, 220), pos=(0, -220)), [], stars),
        label("LevelComplete", "Level complete", 64, INK, rt((0.5, 1), size=(760, 90), pos=(0, -385))),
        # Why the stars: up to three lines, stacked from the top of the box.
        node("Why", rt((0.5, 1), pivot=(0.5, 1), size=(740, 224), pos=(0, -440)), [image(PANEL_SOFT, 40, raycast=False)],
             [reason("Line%d" % i) for i in range(3)]),
        node("Coins", rt((0.5, 1), size=(420, 110), pos=(0, -745)), [image(PANEL_SOFT, 55, raycast=False)], [
            node("Coin", rt((0, 0.5), size=(84, 84), pos=(70, 0)), [image(WHITE, sprite=SPRITES + "coin", raycast=False)]),
            label("CoinText", "0", 68, INK, rt((0, 0), (1, 1), size=(-140, 0), pos=(50, 0)))]),
        pill("AdButton", rt((0.5, 0), size=(620, 150), pos=(0, 320)), GREEN, GREEN_DARK, "X3", icon="icon_play",
             size=70, calls=[call("", "UIWin", "SeeAd")], text_name="Multiple"),
        # The finished picture, with the card out of the way until a tap brings it back.
        round_icon("ViewPicture", rt((0.5, 0), size=(150, 150), pos=(-235, 140)), BLUE, BLUE_DARK, "icon_gallery",
                   calls=[call("", "UIWin", "ViewPicture")]),
        pill("ContinueButton", rt((0.5, 0), size=(450, 150), pos=(85, 140)), ORANGE, ORANGE_DARK, "Continue", size=68,
             calls=[call("", "UIWin", "OnContinue")], actions=[(N.CLOSE, N.WIN), (N.OPEN, N.PLAY)],
             text_name="ContinueText"),
    ], y=-40)
    # Over the picture while the card is away: the whole window takes the tap back.
    picture = node("PictureView", stretch(), [image("#00000000"), button([call("", "UIWin", "BackToCard")],
                                                                        pressed="#00000000")], [
        safe_area([node("Caption", rt((0.5, 0), size=(760, 110), pos=(0, 110)),
                        [image("#0B1020B0", 55, raycast=False)],
                        [label("Text", "Tap to go back", 52, WHITE, stretch(10), key="ViewPictureBack")])])],
                   active=False)
    return window(N.WIN, N.DYNAMIC, [{
        "type": "UIWin", "coinText": {"ref": "Panel/Coins/CoinText"},
        "multipleCoinText": {"ref": "Panel/AdButton/Multiple"},
        "adBtn": {"ref": "Panel/AdButton", "component": "Button"},
        "amazing": {"ref": "Panel/Ribbon/Amazing"}, "levelComplete": {"ref": "Panel/LevelComplete"},
        "Continue": {"ref": "Panel/ContinueButton/ContinueText"},
        "panel": {"ref": "Panel", "component": "RectTransform"}, "adRowHeight": WIN_AD_ROW,
        "why": {"ref": "Panel/Why", "component": "RectTransform"},
        "coins": {"ref": "Panel/Coins", "component": "RectTransform"},
        "dim": {"ref": "Dim"}, "pictureView": {"ref": "PictureView"},
        "stars": [{"ref": "Panel/Stars/Star%d/Full" % i} for i in range(3)],
        "reasons": [{"ref": "Panel/Why/Line%d" % i} for i in range(3)]},
        back("PictureView", also="Panel/ContinueButton")],
        [dim(), panel, picture], fade="PopupFade")


# The fail card's continue row: the card is this much shorter when no video is ready.
FAIL_AD_ROW = 180


def fail():
    """Retry and home always, under the countdown; the continue control (a rewarded
    video) above them only when a video is ready: otherwise UIFail shortens the card
    by FAIL_AD_ROW and the row hanging from its bottom edge comes up under the count."""
    panel = card(880, 900, [
        node("Ribbon", rt((0.5, 1), size=(760, 170), pos=(0, 0)), [image(PINK, 85, raycast=False)], [
            label("Title", "Out of balls!", 80, WHITE, stretch(14), key="OutOfBalls", shadow=True)]),
        node("Countdown", rt((0.5, 1), size=(300, 300), pos=(0, -330)), [image(PANEL_SOFT, sprite="circle", raycast=False)], [
            node("Ring", stretch(), [image(ORANGE, sprite="ring", raycast=False)]),
            label("Time", "8", 150, INK, stretch(40))]),
        pill("ContinueButton", rt((0.5, 0), size=(640, 150), pos=(0, 305)), GREEN, GREEN_DARK, "Continue",
             icon="icon_play", size=64, calls=[call("", "UIFail", "ContinueGame")], text_name="ContinueText"),
        pill("Home", rt((0.5, 0), size=(330, 140), pos=(-180, 125)), BLUE, BLUE_DARK, "Home", key="Home",
             icon="icon_home", size=56, calls=[call("", "UIFail", "ReturnLobby")],
             actions=[(N.CLOSE, N.FAIL), (N.OPEN, N.HOME)]),
        pill("Retry", rt((0.5, 0), size=(330, 140), pos=(180, 125)), ORANGE, ORANGE_DARK, "Retry", key="Retry",
             icon="icon_restart", size=56, calls=[call("", "UIFail", "Retry")]),
    ], y=-20)
    return window(N.FAIL, N.DYNAMIC, [{
        "type": "UIFail", "continueGame": {"ref": "Panel/ContinueButton/ContinueText"},
        "time": {"ref": "Panel/Countdown/Time"}, "continueBtn": {"ref": "Panel/ContinueButton"},
        "panel": {"ref": "Panel", "component": "RectTransform"}, "adRowHeight": FAIL_AD_ROW},
        back("Panel/Home")],
        [dim(), panel], fade="PopupFade")


def switch(name, y, key, method):
    knob_on = node("Knob", rt((1, 0.5), size=(96, 96), pos=(-58, 0)), [image(WHITE, sprite="circle", raycast=False)])
    off = node("switch", stretch(), [image(GREY, 56, raycast=False)], [
        node("Knob", rt((0, 0.5), size=(96, 96), pos=(58, 0)), [image(WHITE, sprite="circle", raycast=False)])])
    toggle_rect = rt((1, 0.5), pivot=(1, 0.5), size=(220, 112), pos=(-60, 0))
    control = node("Toggle", toggle_rect, [image(GREEN, 56), button([call("", "UISetting", method)])],
                   [knob_on, off] + touch_area(toggle_rect))
    return node(name, rt((0.5, 1), size=(740, 150), pos=(0, y)), [image(PANEL_SOFT, 40, raycast=False)], [
        label("Label", key, 60, INK, rt((0, 0), (0.6, 1), pivot=(0, 0.5), size=(0, 0), pos=(60, 0)), key=key,
              align="MiddleLeft"), control])


def settings():
    panel = card(860, 900, [
        node("Ribbon", rt((0.5, 1), size=(700, 160), pos=(0, 0)), [image(PURPLE, 80, raycast=False)], [
            label("Title", "Settings", 80, WHITE, stretch(14), key="Settings", shadow=True)]),
        switch("Sound", -250, "Sound", "OpenOrCloseMusic"),
        switch("Vibration", -430, "Vibration", "OpenOrCloseVibration"),
        pill("About", rt((0.5, 0), size=(400, 120), pos=(0, 280)), BLUE, BLUE_DARK, "About", key="About", size=56,
             actions=[(N.POPUP_INFO, "AboutText")]),
        pill("Close", rt((0.5, 0), size=(400, 120), pos=(0, 130)), ORANGE, ORANGE_DARK, "Close", key="Close", size=56,
             calls=[call("", "UISetting", "ClickClose")]),
    ])
    return window(N.SETTINGS, N.POP, [{"type": "UISetting", "MusicGo": {"ref": "Panel/Sound/Toggle"},
                                  "VibrationGo": {"ref": "Panel/Vibration/Toggle"}}, back("Panel/Close")],
                  [dim(), panel], fade="PopupFade")


def popup():
    # Buttons anchored to a card's lower edge are placed by their centre: each keeps
    # at least 55 units of the card below it.
    panel = card(800, 660, [
        node("Message", rt((0.5, 1), pivot=(0.5, 1), size=(680, 340), pos=(0, -70)),
             [text("", 56, INK, bold=False), {"type": "LocalizedText"},
              {"type": "Sub_EvtRegister", "registerName": N.POPUP_TEXT_EVENT,
               "String事件": [call("Panel/Message", "LocalizedText", "SetKey")]}]),
        pill("OK", rt((0.5, 0), size=(380, 130), pos=(0, 135)), ORANGE, ORANGE_DARK, "OK", key="OK", size=60,
             actions=[(N.CLOSE, N.POPUP)]),
    ])
    return window(N.POPUP, N.POP, [back("Panel/OK")], [dim(), panel], fade="PopupFade")


def pause():
    """Over a paused level: resume first and largest, then restart and home."""
    panel = card(800, 780, [
        node("Ribbon", rt((0.5, 1), size=(660, 160), pos=(0, 0)), [image(BLUE, 80, raycast=False)], [
            label("Title", "Paused", 80, WHITE, stretch(14), key="Paused", shadow=True)]),
        pill("Resume", rt((0.5, 1), size=(600, 160), pos=(0, -250)), GREEN, GREEN_DARK, "Resume", key="Resume",
             icon="icon_play", size=68, calls=[call("", "UIPause", "Resume")]),
        pill("Restart", rt((0.5, 1), size=(600, 140), pos=(0, -450)), PURPLE, "#7549D6", "Restart", key="Restart",
             icon="icon_restart", size=60, calls=[call("", "UIPause", "Restart")]),
        pill("Home", rt((0.5, 1), size=(600, 140), pos=(0, -630)), BLUE, BLUE_DARK, "Home", key="Home",
             icon="icon_home", size=60, calls=[call("", "UIPause", "Home")]),
    ])
    return window(N.PAUSE, N.POP, [{"type": "UIPause"}, back("Panel/Resume")], [dim(), panel], fade="PopupFade")


def quit_card():
    """Back on the home screen asks first: stay is the safe answer and takes back."""
    panel = card(800, 620, [
        node("Ribbon", rt((0.5, 1), size=(660, 160), pos=(0, 0)), [image(PINK, 80, raycast=False)], [
            label("Title", "Quit the game?", 72, WHITE, stretch(14), key="QuitTitle", shadow=True)]),
        label("Message", "Your progress is saved.", 54, INK, rt((0.5, 1), size=(680, 120), pos=(0, -230)),
              key="QuitMessage", bold=False),
        pill("Cancel", rt((0.5, 0), size=(320, 140), pos=(-175, 125)), GREEN, GREEN_DARK, "Cancel", key="Cancel",
             size=58, calls=[call("", "UIQuit", "Stay")]),
        pill("Quit", rt((0.5, 0), size=(320, 140), pos=(175, 125)), PINK, "#D63C6E", "Quit", key="Quit",
             size=58, calls=[call("", "UIQuit", "Quit")]),
    ])
    return window(N.QUIT, N.POP, [{"type": "UIQuit"}, back("Panel/Cancel")], [dim(), panel], fade="PopupFade")


# ---- animations -----------------------------------------------------------------
def fade_controller(with_panel):
    def clip(a0, a1, s0, s1, length):
        curves = [{"component": "CanvasGroup", "property": "alpha", "keys": [[0, a0, "out"], [length, a1]]}]
        if with_panel:
            curves.append({"path": "Panel", "property": "localScale", "keys": [[0, s0, "out"], [length, s1]]})
        return {"length": length, "curves": curves}
    return {"parameters": [{"name": "Show", "type": "trigger"}, {"name": "Hide", "type": "trigger"}],
            "defaultState": "Idle",
            "anyState": [{"to": "Shown", "conditions": [{"trigger": "Show"}]},
                         {"to": "Hidden", "conditions": [{"trigger": "Hide"}]}],
            "states": [{"name": "Idle"}, {"name": "Shown", "clip": clip(0, 1, 0.86, 1, 0.22)},
                       {"name": "Hidden", "clip": clip(1, 0, 1, 0.92, 0.18)}]}


def pulse_controller():
    return {"states": [{"name": "Pulse", "clip": {"length": 1.4, "loop": True, "curves": [
        {"property": "localScale", "keys": [[0, 1, "inOut"], [0.7, 1.08, "inOut"], [1.4, 1]]}]}}]}


def ui_root():
    """The canvas with the window manager's layer roots; the home and level-select
    windows sit in the scene under the dynamic layer, included from their files."""
    def layer(name):
        return node(name, stretch(), [], active=name != N.HIDDEN)
    layers = {n: layer(n) for n in N.LAYERS}
    layers[N.DYNAMIC]["children"] = [{"template": "_UI/" + w} for w in (N.HOME, N.LEVELS)]
    return {"name": N.UI_ROOT, "components": [
        {"type": "RectTransform"},
        # Expand: the whole 1080 x 1920 reference fits on every screen shape, so no
        # screen made for it overlaps on a short one; the longer side gains room.
        {"type": "Canvas", "referenceResolution": [1080, 1920], "screenMatchMode": "Expand",
         "matchWidthOrHeight": 0, "sortingOrder": 10},
        {"type": "UIMgr", "layersList": [{"ref": n} for n in N.LAYERS]},
        {"type": "BackNavigation"}],
        "children": [layers[n] for n in N.LAYERS]}


GENERATOR = "scripts/ui_templates.py"


def main():
    out = out_dir(__doc__.splitlines()[0])
    write_json(out, "_Anim/WindowFade.json", fade_controller(False))
    write_json(out, "_Anim/PopupFade.json", fade_controller(True))
    write_json(out, "_Anim/Pulse.json", pulse_controller())
    for w in (home(), levels(), hud(), win(), fail(), settings(), popup(), pause(), quit_card(), gallery(),
              my_pictures()):
        write_json(out, "_UI/%s.json" % w["name"], {"generatedBy": GENERATOR, "root": w})
    write_json(out, "scenes/ui.json", {"generatedBy": GENERATOR, "root": ui_root()})


if __name__ == "__main__":
    main()
