/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle by walking up the
 * hierarchy to a canvas, or to the screen when there is none. placement() recurses through the
 * ancestors and placeIn() does the arithmetic for one level; the rectangle and point queries build
 * on that result. Nothing is cached, so a changed field shows in the next query, at the cost of a
 * fresh walk each time.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// The space of a UI object that has no canvas: screen pixels.
RectTransform::Placement screenPlacement() {
    return {{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
            Affine2{}};
}
}  // namespace

// Layout and transform stay apart: the rectangle ignores scale and rotation, which go into
// toCanvas only. In an 800x600 parent at the origin, anchors 0..1 with a size delta of -20 on both
// axes and a centered pivot give a size of 780x580 at (10, 10).
RectTransform::Placement RectTransform::placeIn(const Placement& parent) const {
    const Rect& p = parent.rect;
    Vec2 amin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    Vec2 amax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    Vec2 span = amax - amin;
    Vec2 size = span + sizeDelta;
    Vec2 pivotPos{amin.x + span.x * pivot.x + anchoredPosition.x,
                  amin.y + span.y * pivot.y + anchoredPosition.y};
    Placement out;
    out.rect = {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
    out.toCanvas = parent.toCanvas;
    if (const GameObject* go = ownerOrNull()) {
        Vec3 s = go->localScale();
        float r = go->localRotation();
        if (s.x != 1 || s.y != 1 || r != 0) {
            // Read right to left: the pivot moves to the origin, scale and rotation apply, and it
            // moves back, so the pivot stays put. The parent's map stands on the left because it
            // applies last.
            Affine2 about =
                Affine2::trs(pivotPos, r, {s.x, s.y}) * Affine2::trs(-pivotPos, 0, {1, 1});
            out.toCanvas = parent.toCanvas * about;
        }
    }
    return out;
}

RectTransform::Placement RectTransform::placement() const {
    const GameObject* go = ownerOrNull();
    if (!go) return placeIn(screenPlacement());
    if (auto* c = go->getComponent<Canvas>()) return c->rootPlacement();
    for (const GameObject* p = go->parent(); p; p = p->parent()) {
        // Ancestors with neither component are skipped. The RectTransform may be asked first
        // because its own placement() returns the canvas's root when a Canvas sits beside it.
        if (auto* rt = p->getComponent<RectTransform>()) return placeIn(rt->placement());
        if (auto* c = p->getComponent<Canvas>()) return placeIn(c->rootPlacement());
    }
    return placeIn(screenPlacement());
}

Rect RectTransform::rect() const {
    Rect r = placement().rect;
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

Rect RectTransform::canvasRect() const {
    Placement p = placement();
    Vec2 c[4] = {p.rect.min(),
                 {p.rect.x + p.rect.width, p.rect.y},
                 p.rect.max(),
                 {p.rect.x, p.rect.y + p.rect.height}};
    Vec2 lo = p.toCanvas.apply(c[0]), hi = lo;
    for (auto& v : c) {
        Vec2 q = p.toCanvas.apply(v);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::screenRect() const {
    Rect r = canvasRect();
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vec2 RectTransform::canvasToLayout(Vec2 canvasPoint) const {
    return placement().toCanvas.inverse().apply(canvasPoint);
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    Placement p = placement();
    // The point goes back to layout space instead of being tested against canvasRect(), whose box
    // is larger than a tilted rectangle.
    return p.rect.contains(p.toCanvas.inverse().apply(screen / s));
}

Canvas* RectTransform::canvas() const {
    return ownerOrNull() ? gameObject().getComponentInParent<Canvas>() : nullptr;
}

void RectTransform::setSizeDelta(Vec2 v) {
    // An unchanged size stops here, so a size handler that sets the same value again does not
    // start another round of notifications.
    if (v == sizeDelta) return;
    sizeDelta = v;
    notifyRectChanged();
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    anchoredPosition = v;
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    notifyRectChanged();
}

void RectTransform::setPivot(Vec2 v) {
    pivot = v;
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    // What the anchors give along the axis stays; the size delta makes up the rest.
    Rect own = placement().rect;
    float current = axis == 0 ? own.width : own.height;
    // With 800 from the anchors and a delta of -20 the current size is 780; asking for 300 sets
    // the delta to 300 - 800 = -500.
    float fromAnchors = current - (axis == 0 ? sizeDelta.x : sizeDelta.y);
    Vec2 d = sizeDelta;
    if (axis == 0)
        d.x = size - fromAnchors;
    else
        d.y = size - fromAnchors;
    setSizeDelta(d);
}

void RectTransform::notifyRectChanged() {
    if (!ownerOrNull()) return;
    std::vector<GameObject*> stack{&gameObject()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components())
            if (!c->isDestroyed() && c->isActiveAndEnabled()) c->onRectSizeChanged();
        for (auto& ch : o->children()) stack.push_back(ch.get());
    }
}

}  // namespace engine
