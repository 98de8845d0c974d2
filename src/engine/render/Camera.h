#pragma once
// Camera: the orthographic world camera. It looks down +z from its object's
// position; `orthographicSize` is half the visible height in world units and the
// width follows from the screen's aspect. Screen pixels have y up from the
// bottom-left corner; window pixels have y down from the top-left corner.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
  public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.12f, 0.13f, 0.17f, 1.0f};
    // Cameras draw in ascending depth; only the lowest clears the screen.
    float depth = 0;

    Camera() = default;
    Camera(const Camera& o)
        : Component(o),
          orthographicSize(o.orthographicSize),
          backgroundColor(o.backgroundColor),
          depth(o.depth) {}

    // The camera tagged "MainCamera", else the first enabled one; nullptr if none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    // Width over height of the screen the camera draws to.
    float aspect() const;
    // Visible size in world units.
    Vec2 viewSize() const;

    // Screen pixels (y up) and depth from the camera -> world point.
    Vec3 screenToWorld(Vec3 screen) const;
    Vec3 worldToScreen(Vec3 world) const;
    // Window pixels (y down), as the mouse reports them.
    Vec3 windowToWorld(Vec2 window) const;
    Vec2 worldToWindow(Vec3 world) const;
    // World -> window pixels, for drawing.
    Affine2 worldToWindowMatrix() const;
    // Visible world rectangle (min, max).
    void visibleRect(Vec2& min, Vec2& max) const;

    // Worlds tear down without callbacks, so the registry is also left here.
    ~Camera() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
