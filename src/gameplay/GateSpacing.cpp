#include "gameplay/GateSpacing.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider2D.h"

namespace {
// World size of an object's box collider; zero without one.
engine::Vec2 boxSize(const engine::GameObject* o) {
    auto* box = o ? o->getComponent<engine::BoxCollider2D>() : nullptr;
    if (!box) return {0, 0};
    const engine::Vec3 s = o->lossyScale();
    return {box->size().x * std::fabs(s.x), box->size().y * std::fabs(s.y)};
}
}  // namespace

engine::Vec3 GateSpotApart(const engine::GameObject& gate, engine::Vec3 at,
                           const std::vector<engine::Ref<engine::GameObject>>& gates,
                           const engine::GameObject* leftWall,
                           const engine::GameObject* rightWall) {
    const engine::Vec2 size = boxSize(&gate);
    if (size.x <= 0 || size.y <= 0) return at;
    // A little air between neighbours keeps their numbers apart.
    const float stepX = size.x * 1.08f, stepY = size.y * 1.15f;
    std::vector<engine::Vec3> others;
    for (const auto& ref : gates)
        if (engine::GameObject* o = ref.get(); o && o != &gate) others.push_back(o->position());
    auto free = [&](float x, float y) {
        for (const engine::Vec3& o : others)
            if (std::fabs(o.x - x) < stepX && std::fabs(o.y - y) < stepY) return false;
        return true;
    };
    float lo = -1e9f, hi = 1e9f;
    if (leftWall) lo = leftWall->position().x + boxSize(leftWall).x / 2;
    if (rightWall) hi = rightWall->position().x - boxSize(rightWall).x / 2;
    lo += size.x / 2;
    hi -= size.x / 2;
    const float x0 = lo <= hi ? std::clamp(at.x, lo, hi) : at.x;
    for (int row = 0; row < 4; ++row) {
        const float y = at.y + static_cast<float>(row) * stepY;
        for (int k = 0; k <= 12; ++k) {
            // 0, +1, -1, +2, -2, ... steps from where it dropped.
            const float offset =
                static_cast<float>((k + 1) / 2) * stepX * (k % 2 == 1 ? 1.0f : -1.0f);
            const float x = x0 + offset;
            if (lo <= hi && (x < lo - 1e-4f || x > hi + 1e-4f)) continue;
            if (free(x, y)) return {x, y, at.z};
        }
    }
    return at;
}
