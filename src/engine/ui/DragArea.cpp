/*
 * Maps the world point into the object's local space and compares it with half the size there,
 * edges included.
 */
#include "engine/ui/DragArea.h"

#include <cmath>

#include "engine/GameObject.h"

namespace engine {

bool DragArea::contains(Vec3 world) const {
    // One side of zero or less is enough to accept every point.
    if (size.x <= 0 || size.y <= 0) return true;
    Vec2 local = gameObject().inverseTransformPoint(world.xy());
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

}  // namespace engine
