/*
 * Draws a texture, a plain rectangle or a rounded one, in that order of preference, and then the
 * light sweep if the material asks for it. The picture step reports the rectangle it really
 * covered, after aspect fitting and fill, so the sweep stays within it.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/render/LightSweep.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

void Image::drawUi(UiDrawContext& ctx, const RectTransform::Placement& p) {
    Rect drawn;
    float drawnRadius = 0;
    if (!drawPicture(ctx, p, drawn, drawnRadius)) return;
    if (material && material->shader() == LightSweep::kShader)
        // Unscaled time: the sweep keeps running on a paused game's screens.
        LightSweep::draw(ctx.batch, ctx.canvasToWindow * p.toCanvas,
                         {drawn.x, drawn.y, drawn.width, drawn.height, drawnRadius}, *material,
                         drawColor(ctx).a, Time::unscaledTime());
}

bool Image::drawPicture(UiDrawContext& ctx, const RectTransform::Placement& p, Rect& drawn,
                        float& radiusDrawn) {
    Color c = drawColor(ctx);
    if (c.a <= 0 || p.rect.width <= 0 || p.rect.height <= 0) return false;
    SDL_Color col = GeometryBatch::toSdl(c);
    Rect r = p.rect;
    float fill = clampf(fillAmount, 0, 1);
    if (fill <= 0) return false;

    std::shared_ptr<Texture> tex;
    // The material's texture takes precedence over the sprite's.
    if (material && material->mainTexture())
        tex = material->mainTexture();
    else if (sprite())
        tex = sprite()->texture();

    if (tex) {
        if (preserveAspect && tex->height() > 0) {
            float aspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
            float w = r.width, h = r.height;
            // The picture is fitted inside the rectangle and centred: a square texture in 200 x
            // 100 becomes 100 x 100, moved right by 50.
            if (w / h > aspect)
                w = h * aspect;
            else
                h = w / aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
        }
        SDL_Texture* t = tex->handle();
        if (!t) return false;
        ctx.batch.use(t);
        ctx.batch.countRenderer();
        // Width and u shrink together, so the picture is cut and not squeezed. This follows the
        // aspect fit, which needs the full width.
        r.width *= fill;
        Vec2 uv[4] = {{0, 1}, {fill, 1}, {fill, 0}, {0, 0}};
        quad(ctx, p, r, col, uv);
        drawn = r;
        return true;
    }

    // Capped at half the shorter side so that opposite corners cannot overlap: 80 x 20 with a
    // radius of 30 gets 10. The full width counts here, so the corners keep their shape as the
    // fill changes.
    float radius = std::min({cornerRadius, r.width * 0.5f, r.height * 0.5f});
    if (radius <= 0) {
        ctx.batch.use(nullptr);
        ctx.batch.countRenderer();
        r.width *= fill;
        static const Vec2 uv[4] = {};
        quad(ctx, p, r, col, uv);
        drawn = r;
        return true;
    }
    // Nine slices of the circle sprite: its quarters make the corners, its
    // middle row and column stretch along the edges.
    auto circle = SpriteLibrary::builtin("circle");
    SDL_Texture* t = circle ? circle->texture()->handle() : nullptr;
    ctx.batch.use(t);
    ctx.batch.countRenderer();
    float maxX = r.x + r.width * fill;
    float xs[4] = {r.x, r.x + radius, std::max(r.x + radius, r.x + r.width - radius),
                   r.x + r.width};
    float ys[4] = {r.y, r.y + radius, r.y + r.height - radius, r.y + r.height};
    // The middle slices start and end at 0.5, stretching the circle's centre lines along the
    // edges.
    const float us[4] = {0, 0.5f, 0.5f, 1};
    const float vs[4] = {1, 0.5f, 0.5f, 0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Columns past the fill edge are dropped and the one it crosses is cut, with u cut in
            // proportion. For width 100, radius 20 and fill 0.9, the last column runs from 80 to
            // 90 instead of 100, and its u ends at 0.75.
            float x0 = xs[i], x1 = std::min(xs[i + 1], maxX);
            if (x1 <= x0) continue;
            float u1 = xs[i + 1] > xs[i] ? lerpf(us[i], us[i + 1], (x1 - x0) / (xs[i + 1] - xs[i]))
                                         : us[i + 1];
            Rect cell{x0, ys[j], x1 - x0, ys[j + 1] - ys[j]};
            // The middle row has no height when the radius is half the rectangle's height.
            if (cell.height <= 0) continue;
            Vec2 uv[4] = {{us[i], vs[j]}, {u1, vs[j]}, {u1, vs[j + 1]}, {us[i], vs[j + 1]}};
            quad(ctx, p, cell, col, uv);
        }
    drawn = {r.x, r.y, maxX - r.x, r.height};
    // Set on this path only; the square-cornered ones leave the caller's zero.
    radiusDrawn = radius;
    return true;
}

}  // namespace engine
