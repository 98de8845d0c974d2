/*
 * Scrolls by shifting the content's anchored position after comparing its laid-out box with the
 * viewport's. Drags pass through onBeginDrag, onDrag and moveContent, which clamps the movement
 * and reports the horizontal position. The normalized getters and setters work on the same two
 * rectangles, fetched anew by rects() on each call; without content or an own RectTransform they
 * return 0 or do nothing.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool ScrollRect::rects(Rect& view, Rect& box) const {
    auto* rt = gameObject().getComponent<RectTransform>();
    RectTransform* c = content.get();
    if (!rt || !c) return false;
    auto vp = rt->placement();
    view = vp.rect;
    // Content lays out inside the viewport in the usual setup; place it there
    // directly so the view's own scale does not count twice.
    box = c->placement().rect;
    return true;
}

float ScrollRect::horizontalNormalizedPosition() const {
    Rect view, box;
    if (!rects(view, box)) return 0;
    float range = box.width - view.width;
    if (range <= 0) return view.x > box.x ? 1.0f : 0.0f;
    // A box 1000 wide at x = -150 in a view 400 wide at 0 gives 150 / 600 = 0.25. The result is
    // not clamped.
    return (view.x - box.x) / range;
}

void ScrollRect::setHorizontalNormalizedPosition(float p) {
    Rect view, box;
    if (!rects(view, box)) return;
    float range = box.width - view.width;
    float wantedX = view.x - clampf(p, 0, 1) * std::max(0.0f, range);
    // The anchored position shifts the box one for one, so the missing distance can be added
    // straight to it.
    content->anchoredPosition.x += wantedX - box.x;
    onValueChanged.invoke(CallArg(horizontalNormalizedPosition()));
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect view, box;
    if (!rects(view, box)) return 0;
    float range = box.height - view.height;
    if (range <= 0) return 0;
    return (view.y - box.y) / range;
}

void ScrollRect::setVerticalNormalizedPosition(float p) {
    Rect view, box;
    if (!rects(view, box)) return;
    float range = box.height - view.height;
    float wantedY = view.y - clampf(p, 0, 1) * std::max(0.0f, range);
    content->anchoredPosition.y += wantedY - box.y;
}

void ScrollRect::moveContent(Vec2 d) {
    Rect view, box;
    if (!rects(view, box)) return;
    if (horizontal) {
        float x = box.x + d.x;
        // With a 400 wide view at 0 and 1000 wide content, x may run from -600 to 0. Content
        // narrower than the view would swap the bounds, so both become the view's left edge.
        float minX = view.x + view.width - box.width, maxX = view.x;
        if (minX > maxX) minX = maxX;
        content->anchoredPosition.x += clampf(x, minX, maxX) - box.x;
    }
    if (vertical) {
        float y = box.y + d.y;
        float minY = view.y + view.height - box.height, maxY = view.y;
        if (minY > maxY) minY = maxY;
        content->anchoredPosition.y += clampf(y, minY, maxY) - box.y;
    }
    onValueChanged.invoke(CallArg(horizontalNormalizedPosition()));
}

void ScrollRect::onBeginDrag(const PointerData&) {
    dragging_ = true;
}

void ScrollRect::onDrag(const PointerData& e) {
    if (!dragging_) return;
    auto* rt = gameObject().getComponent<RectTransform>();
    Canvas* c = rt ? rt->canvas() : nullptr;
    float s = c ? c->scaleFactor() : 1.0f;
    // The delta comes in screen pixels, while the content moves in canvas units.
    moveContent(e.delta / s);
}

void ScrollRect::onEndDrag(const PointerData&) {
    dragging_ = false;
}

}  // namespace engine
