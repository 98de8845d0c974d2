"""Names that the game's code and its data agree on, written here once: window
names, the roots of the first scene and the paths of the playfield's parts, the
action kinds of the inspector-driven buttons and the window layers. The Python
generators read them from here, and scripts/names_headers.py writes the C++
headers that carry them into the game (src/ui/WindowNames.h,
src/gameplay/SceneNames.h)."""

# Windows, by the name the window manager knows them by; a window's template is
# _UI/<name>.json.
HOME = "主界面"
LEVELS = "选关界面"
PLAY = "qzt-游戏中"
WIN = "qtz-结算界面"
FAIL = "失败界面"
SETTINGS = "设置界面"
POPUP = "弹窗"
PAUSE = "暂停界面"
QUIT = "退出确认"
GALLERY = "画廊"
MY_PICTURES = "我的图片"

# The event under which a button's pop-up action sends its text to the pop-up.
POPUP_TEXT_EVENT = "弹窗信息"

# Roots of the first scene.
CAMERA_ROOT = "Main Camera"
PLAYFIELD_ROOT = "环境"
TOUCH_ROOT = "TouchArea"
GAME_ROOT = "GameMgr"
UI_ROOT = "UI"

# Parts of the playfield, by their path below PLAYFIELD_ROOT.
PADDLE = "Paddle"
SHAPE = "Shape"
OUTLINE = "Outline"  # below SHAPE
SPAWN = "Spawn"
LINE_RENDER = "LineRender"
WALLS = "Walls"
LEFT_WALL = "Left"  # below WALLS
RIGHT_WALL = "Right"  # below WALLS

# Action kinds of Sub_UIBtn (Sub_UIBtn.EType).
OPEN = "创建面板"
CLOSE = "关闭面板"
POPUP_INFO = "弹窗信息"
WIDGET_EVENT = "UI组件事件"
GLOBAL_EVENT = "全局事件"

# Window layers (EWindowLayer), in the order of the window manager's layer roots.
HIDDEN = "Hiden"
STILL = "Still"
DYNAMIC = "Dynamic"
POP = "Pop"
LAYERS = (HIDDEN, STILL, DYNAMIC, POP)
