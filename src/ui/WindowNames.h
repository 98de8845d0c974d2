#pragma once
// Written by scripts/names_headers.py from scripts/authoring/names.py: edit those.
// The names of the game's windows. A window is created, shown and closed by
// its name, which its asset "_UI/<name>" carries as the window's uiType.

namespace WindowNames {

inline constexpr const char* kHome = "主界面";
inline constexpr const char* kLevelSelect = "选关界面";
inline constexpr const char* kGame = "qzt-游戏中";
inline constexpr const char* kWin = "qtz-结算界面";
inline constexpr const char* kFail = "失败界面";
inline constexpr const char* kSetting = "设置界面";
// The pop-up that buttons send a text to.
inline constexpr const char* kPopup = "弹窗";
// The pause card of a level (resume, restart, home) and the question before quitting.
inline constexpr const char* kPause = "暂停界面";
inline constexpr const char* kQuit = "退出确认";
// Every picture revealed so far, and the outlines of the others.
inline constexpr const char* kGallery = "画廊";
// The player's own pictures made into levels.
inline constexpr const char* kMyPictures = "我的图片";

}  // namespace WindowNames
