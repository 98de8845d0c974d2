#pragma once
// DragArea: a world-space receiver of pointer presses and drags that no UI
// element took. Its area is a rectangle of `size` world units centred on the
// object (zero size: the whole screen). The notifications go to the callbacks
// set from code and to every component on the object that implements the
// pointer handler interfaces (the aiming component, for one).

#include <functional>

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class DragArea : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  public:
    using Handler = std::function<void(const PointerData&)>;
    Vec2 size{0, 0};
    int priority =
        0;  // higher areas are asked first; the first one that contains the press takes it
    Handler onPointerDownCallback, onPointerUpCallback, onBeginDragCallback, onDragCallback,
        onEndDragCallback;

    DragArea() = default;
    DragArea(const DragArea& o) : Component(o), size(o.size), priority(o.priority) {}

    bool contains(Vec3 world) const;

    void onPointerDown(const PointerData& e) override { call(onPointerDownCallback, e); }
    void onPointerUp(const PointerData& e) override { call(onPointerUpCallback, e); }
    void onBeginDrag(const PointerData& e) override { call(onBeginDragCallback, e); }
    void onDrag(const PointerData& e) override { call(onDragCallback, e); }
    void onEndDrag(const PointerData& e) override { call(onEndDragCallback, e); }

  private:
    static void call(const Handler& h, const PointerData& e) {
        if (h) h(e);
    }
};

}  // namespace engine
