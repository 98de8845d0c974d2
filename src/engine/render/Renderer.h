#pragma once
// Renderer: the base of everything drawn in the world. Renderers draw back to
// front by `sortingOrder`, then farther z first, then scene order.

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
};

}  // namespace engine
