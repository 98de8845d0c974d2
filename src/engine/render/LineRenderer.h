#pragma once
// LineRenderer: a polyline of constant width through world-space points (or
// points local to its object when `useWorldSpace` is off).

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
  public:
    std::vector<Vec3> positions;
    float width = 0.05f;
    Color color = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

    LineRenderer() = default;
    LineRenderer(const LineRenderer& o)
        : Renderer(o),
          positions(o.positions),
          width(o.width),
          color(o.color),
          useWorldSpace(o.useWorldSpace),
          loop(o.loop) {}

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    // Out-of-range indices are ignored (reading one gives the origin).
    void setPosition(int i, Vec3 p);
    Vec3 getPosition(int i) const;

    Bounds bounds() const override;
    void draw(RenderContext& ctx) override;

  private:
    std::vector<Vec2> worldPoints() const;
};

}  // namespace engine
