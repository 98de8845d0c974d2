#pragma once
// Pointer notifications of the event system and the interfaces components
// implement to receive them. A press goes to the nearest object, from the one
// hit upwards, that has a handler of the kind; every component of that object
// implementing the interface is told. With no UI under the pointer, the
// DragArea objects of the world get them instead.

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;

struct PointerData {
    Vec2 position;        // screen pixels, y up
    Vec2 windowPosition;  // window pixels, y down
    Vec2 pressPosition;   // where the press began, screen pixels
    Vec2 delta;           // movement since the previous notification, screen pixels
    Vec3 worldPosition;   // through the main camera (its z), or zero without one
    Vec3 pressWorldPosition;
    bool dragging = false;
    // The system took the pointer over: the drag or press ends without acting.
    bool cancelled = false;
    Ref<GameObject> pressTarget;  // the object that got the press
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(const PointerData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(const PointerData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(const PointerData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(const PointerData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void onDrag(const PointerData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(const PointerData& e) = 0;
};

}  // namespace engine
