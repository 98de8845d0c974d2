#include "engine/render/SpriteRenderer.h"

#include "engine/GameObject.h"

namespace engine {

Vec2 SpriteRenderer::drawSize() const {
    if (size.x != 0 || size.y != 0) return size;
    const auto& s = sprite();
    return s ? s->size() : Vec2{1, 1};
}

void SpriteRenderer::corners(Vec2 out[4]) const {
    Vec2 sz = drawSize();
    Vec2 pivot = sprite() ? sprite()->pivot() : Vec2{0.5f, 0.5f};
    float x0 = -pivot.x * sz.x, y0 = -pivot.y * sz.y, x1 = x0 + sz.x, y1 = y0 + sz.y;
    const Affine2& m = gameObject().worldMatrix();
    // Bottom-left, bottom-right, top-right, top-left.
    out[0] = m.apply({x0, y0});
    out[1] = m.apply({x1, y0});
    out[2] = m.apply({x1, y1});
    out[3] = m.apply({x0, y1});
}

Bounds SpriteRenderer::bounds() const {
    Vec2 c[4];
    corners(c);
    Bounds b;
    for (auto& p : c) b.encapsulate(p);
    return b;
}

void SpriteRenderer::draw(RenderContext& ctx) {
    const auto& s = sprite();
    if (!s) return;
    Vec2 c[4];
    corners(c);
    Bounds b;
    for (auto& p : c) b.encapsulate(p);
    if (!b.intersects(ctx.visible)) return;
    SDL_Texture* tex = s->texture()->handle();
    if (!tex) return;
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float v0 = flipY ? 0.0f : 1.0f, v1 = 1.0f - v0;  // texture rows run downwards
    Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (auto& p : c) p = ctx.worldToWindow.apply(p);
    ctx.batch.use(tex);
    ctx.batch.countRenderer();
    ctx.batch.quad(c, GeometryBatch::toSdl(color), uv);
}

bool SpriteRenderer::appendDrawKey(std::vector<uint64_t>& key) const {
    const auto& s = sprite();
    key.push_back(reinterpret_cast<uintptr_t>(s.get()));
    keyPlacement(key);
    keyFloats(key, color.r, color.g);
    keyFloats(key, color.b, color.a);
    keyFloats(key, size.x, size.y);
    key.push_back((flipX ? 1u : 0u) | (flipY ? 2u : 0u));
    return true;
}

}  // namespace engine
