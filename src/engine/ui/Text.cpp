/*
 * Draws a string as one textured quad inside its rectangle. drawUi picks a size with fitSize, has
 * TextRasterizer render the block in screen pixels, and converts the texture's size back to canvas
 * units to align it. Measuring and drawing share styleFor, so the best fit is judged with the same
 * font and wrapping that are drawn.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/GameObject.h"

namespace engine {

TextStyle Text::styleFor(float scale, int size, float wrapWidth) const {
    TextStyle s;
    s.text = text;
    s.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    s.color = color;
    s.fontStyle = fontStyle;
    s.lineSpacing = lineSpacing;
    s.fontPath = font;
    if (outline) {
        s.outline = std::max(1, static_cast<int>(std::lround(outlineWidth * scale)));
        s.outlineColor = outlineColor;
    }
    if (shadow) {
        s.shadowOffset = shadowOffset * scale;
        s.shadowColor = shadowColor;
    }
    s.wrapWidth = wrap && wrapWidth > 0 ? static_cast<int>(wrapWidth * scale) : 0;
    // The order of the enum matters: MiddleRight is 5, so 5 % 3 = 2 is the right column and, in
    // drawUi, 5 / 3 = 1 is the middle row.
    int column = static_cast<int>(alignment) % 3;
    s.horizontalAlign = column;
    return s;
}

int Text::fitSize(float scale, const Rect& rect) const {
    if (!bestFit) return fontSize;
    int hi = std::max(minSize, std::min(maxSize, fontSize)), lo = std::max(1, minSize);
    // The largest size whose block fits the rectangle, by bisection.
    auto fits = [&](int size) {
        Vec2 m = TextRasterizer::measure(styleFor(scale, size, rect.width));
        return m.x <= rect.width * scale + 0.5f && m.y <= rect.height * scale + 0.5f;
    };
    if (fits(hi)) return hi;
    while (lo < hi) {
        // Rounding up lets the search end: with lo 10 and hi 11, mid is 11, whereas a mid of 10
        // that fits would leave lo unchanged forever. When no size fits, the lower bound comes
        // back.
        int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int Text::resolvedFontSize() const {
    // The stored size is zero until a draw has worked one out, so fontSize stands in before that.
    return lastSize_ ? lastSize_ : fontSize;
}

void Text::drawUi(UiDrawContext& ctx, const RectTransform::Placement& p) {
    if (text.empty()) return;
    int size = fitSize(ctx.scale, p.rect);
    lastSize_ = size;
    auto tex = TextRasterizer::render(styleFor(ctx.scale, size, p.rect.width));
    if (!tex) return;
    SDL_Texture* t = tex->handle();
    if (!t) return;
    Color mod = tint();
    mod.a *= ctx.alpha;
    if (material) mod = mod * material->shade(nullptr, Color::white());
    if (mod.a <= 0) return;
    float w = static_cast<float>(tex->width()) / ctx.scale,
          h = static_cast<float>(tex->height()) / ctx.scale;
    const Rect& r = p.rect;
    int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
    // Whole pixels keep the glyphs crisp.
    Affine2 m = ctx.canvasToWindow * p.toCanvas;
    // The top-left corner is rounded and the same shift goes to all four corners, so the quad
    // moves without being stretched.
    Vec2 origin = m.apply({x, y + h});
    Vec2 snapped{std::round(origin.x), std::round(origin.y)};
    Vec2 shift = snapped - origin;
    Vec2 c[4] = {m.apply({x, y}) + shift, m.apply({x + w, y}) + shift,
                 m.apply({x + w, y + h}) + shift, m.apply({x, y + h}) + shift};
    static const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    ctx.batch.use(t);
    ctx.batch.countRenderer();
    ctx.batch.quad(c, GeometryBatch::toSdl(mod), uv);
}

}  // namespace engine
