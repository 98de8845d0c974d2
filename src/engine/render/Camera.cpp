/*
 * Converts between world units, screen pixels and window pixels for a view centred on the object's
 * position, and keeps the enabled cameras in the order they were enabled. The conversions share
 * viewSize() and the screen size and read both afresh, so a resize or a moved object counts at the
 * next call. Window points are screen points with y flipped.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Platform.h"

namespace engine {

namespace {
std::vector<Camera*>& registry() {
    static std::vector<Camera*> cams;
    return cams;
}
// At least 1, since the conversions divide by the screen's size.
float screenW() {
    return static_cast<float>(std::max(1, Screen::width()));
}
float screenH() {
    return static_cast<float>(std::max(1, Screen::height()));
}
}  // namespace

Camera* Camera::main() {
    for (Camera* c : registry())
        if (c->gameObject().compareTag("MainCamera")) return c;
    return registry().empty() ? nullptr : registry().front();
}

const std::vector<Camera*>& Camera::allCameras() {
    return registry();
}

void Camera::onEnable() {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

Camera::~Camera() {
    Camera::onDisable();
}

void Camera::onDisable() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

float Camera::aspect() const {
    return screenW() / screenH();
}

Vec2 Camera::viewSize() const {
    return {2 * orthographicSize * aspect(), 2 * orthographicSize};
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
    Vec3 p = gameObject().position();
    Vec2 v = viewSize();
    return {p.x + (screen.x / screenW() - 0.5f) * v.x, p.y + (screen.y / screenH() - 0.5f) * v.y,
            p.z + screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    Vec3 p = gameObject().position();
    Vec2 v = viewSize();
    return {((world.x - p.x) / v.x + 0.5f) * screenW(), ((world.y - p.y) / v.y + 0.5f) * screenH(),
            world.z - p.z};
}

Vec3 Camera::windowToWorld(Vec2 window) const {
    return screenToWorld({window.x, screenH() - window.y, 0});
}

Vec2 Camera::worldToWindow(Vec3 world) const {
    Vec3 s = worldToScreen(world);
    return {s.x, screenH() - s.y};
}

// Agrees with worldToWindow(), folded into one scale and shift; sy is negative because window y
// runs down. On an 800 x 600 screen with orthographicSize 5 both scales are 60 pixels per unit, so
// a camera at the origin puts world (1, 1) at window (460, 240).
Affine2 Camera::worldToWindowMatrix() const {
    Vec3 p = gameObject().position();
    Vec2 v = viewSize();
    float sx = screenW() / v.x, sy = -screenH() / v.y;
    return {sx, 0, screenW() * 0.5f - p.x * sx, 0, sy, screenH() * 0.5f - p.y * sy};
}

void Camera::visibleRect(Vec2& min, Vec2& max) const {
    Vec3 p = gameObject().position();
    Vec2 half = viewSize() * 0.5f;
    min = {p.x - half.x, p.y - half.y};
    max = {p.x + half.x, p.y + half.y};
}

}  // namespace engine
