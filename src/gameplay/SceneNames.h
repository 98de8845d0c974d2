#pragma once
// The scene root of the playfield and the paths of its parts below it, as the
// level flow, the launcher and the aiming look them up.

namespace SceneNames {

inline constexpr const char* kPlayfield = "环境";
inline constexpr const char* kPaddle = "Paddle";
inline constexpr const char* kLeftWall = "Walls/Left";
inline constexpr const char* kLineRender = "LineRender";
inline constexpr const char* kShape = "Shape";
inline constexpr const char* kSpawn = "Spawn";
// Below kShape: the faint drawing of the hidden picture.
inline constexpr const char* kOutline = "Outline";
inline constexpr const char* kRightWall = "Walls/Right";
// The root whose drags aim and move the launcher.
inline constexpr const char* kTouchArea = "TouchArea";

}  // namespace SceneNames
