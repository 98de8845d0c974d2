/*
 * Draws a polyline as one untextured quad per segment. worldPoints() supplies the points to both
 * draw() and bounds(), so the two agree on space and on closing the loop.
 */
#include "engine/render/LineRenderer.h"

#include "engine/GameObject.h"

namespace engine {

void LineRenderer::setPosition(int i, Vec3 p) {
    if (i >= 0 && static_cast<size_t>(i) < positions.size()) positions[static_cast<size_t>(i)] = p;
}

Vec3 LineRenderer::getPosition(int i) const {
    return i >= 0 && static_cast<size_t>(i) < positions.size() ? positions[static_cast<size_t>(i)]
                                                               : Vec3{};
}

std::vector<Vec2> LineRenderer::worldPoints() const {
    std::vector<Vec2> pts;
    pts.reserve(positions.size() + 1);
    for (auto& p : positions)
        pts.push_back(useWorldSpace ? p.xy() : gameObject().transformPoint(p.xy()));
    // Two points are not closed, as that would draw the same segment twice.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

Bounds LineRenderer::bounds() const {
    Bounds b;
    for (auto& p : worldPoints()) b.encapsulate(p);
    // Without points the bounds stay invalid and are not padded.
    if (b.valid) {
        b.min -= Vec2{width, width} * 0.5f;
        b.max += Vec2{width, width} * 0.5f;
    }
    return b;
}

void LineRenderer::draw(RenderContext& ctx) {
    auto pts = worldPoints();
    if (pts.size() < 2 || width <= 0) return;
    ctx.batch.use(nullptr);
    ctx.batch.countRenderer();
    SDL_Color c = GeometryBatch::toSdl(color);
    static const Vec2 uv[4] = {};
    float half = width * 0.5f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 d = (pts[i + 1] - pts[i]).normalized();
        // A zero direction has no normal to widen the segment along.
        if (d.sqrLength() == 0) continue;
        // From (0, 0) to (4, 0) with width 2, n is (0, 1) and the ends move to (-1, 0) and (5, 0),
        // giving a quad from (-1, -1) to (5, 1).
        Vec2 n{-d.y * half, d.x * half};
        // Extending each segment by half the width closes the gaps at the joints.
        Vec2 a = pts[i] - d * half, b = pts[i + 1] + d * half;
        Vec2 q[4] = {ctx.worldToWindow.apply(a - n), ctx.worldToWindow.apply(b - n),
                     ctx.worldToWindow.apply(b + n), ctx.worldToWindow.apply(a + n)};
        ctx.batch.quad(q, c, uv);
    }
}

}  // namespace engine
