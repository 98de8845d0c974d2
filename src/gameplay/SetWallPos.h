#pragma once
// SetWallPos: puts a boundary wall just outside one edge of the visible area,
// so that balls bounce exactly at the screen's edges; placed again whenever the
// screen changes size.

#include <cstdint>

#include "engine/Component.h"

enum class WallType : int32_t {
    Top = 0,
    Bottom = 1,
    Left = 2,
    Right = 3,
};

class SetWallPos : public engine::Component {
  public:
    WallType wallType = WallType::Top;

    SetWallPos() = default;
    SetWallPos(const SetWallPos& o) : Component(o), wallType(o.wallType) {}

    void CalculatePos();
    void GetEndLine() {}

    void onAwake() override { CalculatePos(); }
    // A new screen size moves the edges; the camera ahead in the scene has been
    // fitted to it already.
    void onRectSizeChanged() override { CalculatePos(); }
};
