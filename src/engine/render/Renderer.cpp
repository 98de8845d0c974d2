/*
 * Grows boxes point by point, and packs floats and an object's world placement into the 64-bit
 * entries from which draw keys are built.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/GameObject.h"

namespace engine {

void Bounds::encapsulate(Vec2 p) {
    // The first point replaces the default corners; otherwise the box would stretch to include the
    // origin.
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

void Renderer::keyFloats(std::vector<uint64_t>& key, float a, float b) {
    // Entries hold bits, so 0.0 and -0.0 give different keys.
    uint32_t ua = 0, ub = 0;
    std::memcpy(&ua, &a, sizeof ua);
    std::memcpy(&ub, &b, sizeof ub);
    key.push_back(static_cast<uint64_t>(ua) << 32 | ub);
}

void Renderer::keyPlacement(std::vector<uint64_t>& key) const {
    const Affine2& m = gameObject().worldMatrix();
    keyFloats(key, m.a, m.b);
    keyFloats(key, m.c, m.d);
    keyFloats(key, m.tx, m.ty);
    key.push_back(static_cast<uint32_t>(sortingOrder));
}

}  // namespace engine
