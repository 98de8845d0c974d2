#pragma once
// Renderer: the base of everything drawn in the world. Renderers draw back to
// front by `sortingOrder`, then farther z first, then scene order.

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/GeometryBatch.h"

namespace engine {

// Axis-aligned box in world units.
struct Bounds {
    Vec2 min, max;
    bool valid = false;
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    Vec2 extents() const { return size() * 0.5f; }
    void encapsulate(Vec2 p);
    bool intersects(const Bounds& o) const {
        return valid && o.valid && min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y &&
               max.y >= o.min.y;
    }
};

// What a renderer draws with this frame.
struct RenderContext {
    GeometryBatch& batch;
    Affine2 worldToWindow;
    Bounds visible;  // world rectangle the camera sees
};

class Renderer : public Component {
  public:
    int sortingOrder = 0;

    Renderer() = default;
    Renderer(const Renderer& o) : Component(o), sortingOrder(o.sortingOrder) {}

    // World-space box around what the renderer draws (invalid when it draws nothing).
    virtual Bounds bounds() const = 0;
    // Appends this renderer's triangles to the batch.
    virtual void draw(RenderContext& ctx) = 0;
    // Appends to `key` everything that decides what draw() puts on the screen, for
    // caches of drawn pictures; false when the renderer cannot tell, so that what it
    // draws is never cached.
    virtual bool appendDrawKey(std::vector<uint64_t>& key) const {
        (void)key;
        return false;
    }

  protected:
    // Two floats as one key entry, by their bits.
    static void keyFloats(std::vector<uint64_t>& key, float a, float b);
    // The object's world placement and the sorting order.
    void keyPlacement(std::vector<uint64_t>& key) const;
};

}  // namespace engine
