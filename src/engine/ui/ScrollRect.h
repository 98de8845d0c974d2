#pragma once
// ScrollRect: a horizontally (optionally vertically) scrolled view. Its own
// rectangle is the viewport; `content` moves inside it when dragged and is
// clipped to it. horizontalNormalizedPosition is 0 with the content's left edge
// at the viewport's left and 1 with its right edge at the viewport's right.
// Drag notifications reach every component on the view's object, so a pager
// beside it can snap after a drag.

#include "engine/Reflection.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    bool clipContent = true;
    CallbackList onValueChanged;  // the horizontal position, as a float

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o)
        : Component(o),
          content(o.content),
          horizontal(o.horizontal),
          vertical(o.vertical),
          clipContent(o.clipContent),
          onValueChanged(o.onValueChanged) {}

    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float p);
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float p);
    bool isDragging() const { return dragging_; }

    void onBeginDrag(const PointerData& e) override;
    void onDrag(const PointerData& e) override;
    void onEndDrag(const PointerData& e) override;

  private:
    // Content and viewport rectangles in the viewport's layout space.
    bool rects(Rect& view, Rect& box) const;
    void moveContent(Vec2 canvasDelta);
    bool dragging_ = false;
};

}  // namespace engine
