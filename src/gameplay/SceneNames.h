#pragma once
// Written by scripts/names_headers.py from scripts/authoring/names.py: edit those.
// The scene roots of the playfield and the aiming, and the paths of the
// playfield's parts below its root, as the level flow, the launcher and the
// aiming look them up.

namespace SceneNames {

inline constexpr const char* kPlayfield = "环境";
// The root whose drags aim and move the launcher.
inline constexpr const char* kTouchArea = "TouchArea";
inline constexpr const char* kPaddle = "Paddle";
inline constexpr const char* kShape = "Shape";
// Below kShape: the faint drawing of the hidden picture.
inline constexpr const char* kOutline = "Outline";
inline constexpr const char* kSpawn = "Spawn";
inline constexpr const char* kLineRender = "LineRender";
inline constexpr const char* kLeftWall = "Walls/Left";
inline constexpr const char* kRightWall = "Walls/Right";

}  // namespace SceneNames
