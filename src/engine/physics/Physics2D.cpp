/*
 * Keeps one process-wide gravity and layer table, and forwards line casts to the current world's
 * physics. Gravity reaches that world at once, while layer edits raise a version that a world
 * compares at its next transform sync to refilter its fixtures. Without a physics world, settings
 * are still stored and casts return nothing.
 */
#include "engine/physics/Physics2D.h"

#include <array>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/Physics2DWorld.h"

namespace engine {

namespace {

struct Settings2D {
    Vec2 gravity{0, -9.81f};
    std::array<uint32_t, Physics2D::kLayerCount>
        ignored{};  // bit b of row a: a and b ignore each other
    uint64_t version = 1;
};

Settings2D& settings() {
    static Settings2D s;
    return s;
}

bool checkLayer(int layer) {
    if (layer >= 0 && layer < Physics2D::kLayerCount) return true;
    EngineLog::error("Physics2D: layer " + std::to_string(layer) + " is outside 0.." +
                     std::to_string(Physics2D::kLayerCount - 1));
    return false;
}

}  // namespace

Vec2 Physics2D::gravity() {
    return settings().gravity;
}

void Physics2D::setGravity(Vec2 g) {
    settings().gravity = g;
    if (Physics2DWorld* w = Physics2DWorld::of(World::current())) w->setGravity(g);
}

void Physics2D::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!checkLayer(a) || !checkLayer(b)) return;
    // Both rows are written so the table stays symmetric: ignoring 2 and 5 sets bit 5 of row 2 and
    // bit 2 of row 5.
    auto& rows = settings().ignored;
    uint32_t ba = 1u << a, bb = 1u << b;
    if (ignore) {
        rows[static_cast<size_t>(a)] |= bb;
        rows[static_cast<size_t>(b)] |= ba;
    } else {
        rows[static_cast<size_t>(a)] &= ~bb;
        rows[static_cast<size_t>(b)] &= ~ba;
    }
    ++settings().version;
}

bool Physics2D::getIgnoreLayerCollision(int a, int b) {
    // Clamping keeps the index and shift in range: layer 40 reads as layer 0 here, whereas the
    // setter rejects it.
    a = clampLayer(a);
    b = clampLayer(b);
    return (settings().ignored[static_cast<size_t>(a)] >> b) & 1u;
}

void Physics2D::resetLayerCollisions() {
    settings().ignored.fill(0);
    ++settings().version;
}

uint64_t Physics2D::layerCollisionVersion() {
    return settings().version;
}

std::vector<RaycastHit2D> Physics2D::linecastAll(Vec2 from, Vec2 to, int layerMask,
                                                 bool hitTriggers) {
    Physics2DWorld* w = Physics2DWorld::of(World::current());
    if (!w) return {};
    return w->linecastAll(from, to, layerMask, hitTriggers);
}

}  // namespace engine
