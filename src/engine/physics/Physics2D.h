#pragma once
// Physics2D: settings shared by every physics world (gravity, which layers
// collide) and the queries of the current world's physics.
//
// Layers are the objects' `layer()` numbers, 0 to 31.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct RaycastHit2D {
    Vec2 point;
    Vec2 normal;         // of the surface hit, facing the cast's start
    float fraction = 0;  // along the cast, 0 at its start and 1 at its end
    float distance = 0;  // from the cast's start, in world units
    Collider2D* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    std::string tag;  // of the collider's object
};

class Physics2D {
  public:
    static constexpr int kLayerCount = 32;
    static constexpr int kAllLayers = -1;

    static Vec2 gravity();
    // Applies to worlds made later and to the current world's physics.
    static void setGravity(Vec2 g);

    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    static bool layersCollide(int layerA, int layerB) {
        return !getIgnoreLayerCollision(layerA, layerB);
    }
    // Every layer collides with every layer again.
    static void resetLayerCollisions();
    // Changes whenever the layer table changes.
    static uint64_t layerCollisionVersion();
    // Out-of-range layers count as layer 0.
    static int clampLayer(int layer) { return layer >= 0 && layer < kLayerCount ? layer : 0; }

    // Every collider the segment from `from` to `to` meets, nearest first. Colliders
    // that contain `from` are reported at fraction 0. `layerMask` selects layers by bit;
    // triggers are reported unless `hitTriggers` is false.
    static std::vector<RaycastHit2D> linecastAll(Vec2 from, Vec2 to, int layerMask = kAllLayers,
                                                 bool hitTriggers = true);
};

}  // namespace engine
