#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void Bounds::encapsulate(Vec2 p) {
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

}  // namespace engine
