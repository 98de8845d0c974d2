/*
 * Supplies what drawn UI elements share: the final color, the hit test, and quads carried from
 * layout space to the window.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"

namespace engine {

Color Graphic::drawColor(const UiDrawContext& ctx) const {
    Color c = color * tint_;
    if (material) c = c * material->shade(nullptr, Color::white());
    c.a *= ctx.alpha;
    return c;
}

bool Graphic::raycast(Vec2 canvasPoint) const {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return false;
    RectTransform::Placement p = rt->placement();
    // The inverse brings the point into layout space, so turned or scaled elements are hit where
    // they appear.
    return p.rect.contains(p.toCanvas.inverse().apply(canvasPoint));
}

void Graphic::quad(UiDrawContext& ctx, const RectTransform::Placement& p, const Rect& r,
                   SDL_Color color, const Vec2 uv[4]) {
    // The right-hand transform applies first: layout to canvas, then canvas to window.
    Affine2 m = ctx.canvasToWindow * p.toCanvas;
    Vec2 c[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}),
                 m.apply({r.x + r.width, r.y + r.height}), m.apply({r.x, r.y + r.height})};
    ctx.batch.quad(c, color, uv);
}

}  // namespace engine
