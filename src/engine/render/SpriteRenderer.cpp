#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/ResampledTextures.h"

namespace engine {

Vec2 SpriteRenderer::drawSize() const {
    // One non-zero side is enough for `size` to replace the natural size as a whole.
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
    for (auto& p : c) p = ctx.worldToWindow.apply(p);
    const SDL_Color tint = GeometryBatch::toSdl(color);
    if (pixelExact && !flipX && !flipY && drawExact(ctx, c, tint)) return;
    SDL_Texture* tex = s->texture()->handle();
    if (!tex) return;
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float v0 = flipY ? 0.0f : 1.0f, v1 = 1.0f - v0;  // texture rows run downwards
    Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // A plain white texture tinted is its tint: filled rather than sampled (SDL's
    // software renderer fills a rectangle several times faster than it blends a scaled
    // copy of a texture into one).
    if (!s->texture()->plainWhite())
        ctx.batch.use(tex);
    else if (tint.a == 255)
        ctx.batch.use(nullptr);
    else
        ctx.batch.useBlendedFlat();
    ctx.batch.countRenderer();
    ctx.batch.quad(c, tint, uv);
}

bool SpriteRenderer::drawExact(RenderContext& ctx, const Vec2 window[4], SDL_Color tint) {
    // Upright on the screen: bottom-left, bottom-right, top-right, top-left in window pixels.
    const Vec2 bl = window[0], br = window[1], tr = window[2], tl = window[3];
    // Exact comparison: any tilt or skew that shows in the corners goes to the ordinary path.
    if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
    if (br.x <= bl.x || bl.y <= tl.y) return false;  // mirrored
    // Edges at 10.3 and 42.1 give w = 32; the centre 26.2 minus 16 then rounds to x0 = 10, so the
    // quad covers pixels 10 to 42.
    const int w = static_cast<int>(std::lround(br.x - bl.x)),
              h = static_cast<int>(std::lround(bl.y - tl.y));
    // The upper limit bounds the memory of one resampled copy to 1024 x 1024 pixels.
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return false;
    const auto& s = sprite();
    std::shared_ptr<Texture> copy = ResampledTextures::get(s->texture(), w, h, tint);
    SDL_Texture* tex = copy ? copy->handle() : nullptr;
    if (!tex) return false;
    // Centred where the sprite is, on whole pixels, so that nothing is scaled.
    const float x0 = std::round((bl.x + br.x) * 0.5f - static_cast<float>(w) * 0.5f),
                y0 = std::round((tl.y + bl.y) * 0.5f - static_cast<float>(h) * 0.5f);
    const float x1 = x0 + static_cast<float>(w), y1 = y0 + static_cast<float>(h);
    const Vec2 corners[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    ctx.batch.use(tex);
    ctx.batch.countRenderer();
    // White, because the tint is already in the copy and would otherwise be applied twice.
    ctx.batch.quad(corners, {255, 255, 255, 255}, uv);
    return true;
}

// A new field that changes what draw() shows has to be added to this key.
bool SpriteRenderer::appendDrawKey(std::vector<uint64_t>& key) const {
    const auto& s = sprite();
    key.push_back(reinterpret_cast<uintptr_t>(s.get()));
    keyPlacement(key);
    keyFloats(key, color.r, color.g);
    keyFloats(key, color.b, color.a);
    keyFloats(key, size.x, size.y);
    // One bit per flag: flipX with pixelExact gives 5.
    key.push_back((flipX ? 1u : 0u) | (flipY ? 2u : 0u) | (pixelExact ? 4u : 0u));
    return true;
}

}  // namespace engine
