/*
 * Converts two opposite screen corners to world points and moves the wall half its own scaled size
 * beyond the chosen edge.
 */
#include "gameplay/SetWallPos.h"

#include "engine/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

void SetWallPos::CalculatePos() {
    engine::GameObject& o = gameObject();
    engine::Vec2 size{0, 0};
    // Without a sprite renderer the size stays zero, so the object is placed on the edge itself.
    if (auto* s = o.getComponent<engine::SpriteRenderer>()) size = s->drawSize();
    const engine::Vec3 scale = o.lossyScale();
    const float w = size.x * scale.x;
    const float h = size.y * scale.y;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vec3 b = cam->screenToWorld({0, 0, 0});
    const engine::Vec3 t = cam->screenToWorld({static_cast<float>(engine::Screen::width()),
                                               static_cast<float>(engine::Screen::height()), 0});
    switch (wallType) {
        case WallType::Top:
            o.setPosition({0, t.y + h / 2, 0});
            break;
        case WallType::Bottom:
            o.setPosition({0, b.y - h / 2, 0});
            break;
        case WallType::Left:
            // For a sprite centred on its object, with the left edge at -5 and a width of 2, the
            // position is -6 and the wall spans -7 to -5.
            o.setPosition({b.x - w / 2, 0, 0});
            break;
        case WallType::Right:
            o.setPosition({t.x + w / 2, 0, 0});
            break;
    }
}
