#pragma once
// RectTransform: the layout rectangle of a UI object, placed inside its parent's
// rectangle (or the canvas) by anchors, pivot, size delta and anchored position.
// Canvas units have y up from the canvas's bottom-left corner. The object's
// local scale and z rotation apply about the pivot; its local position is not
// used for UI objects.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    RectTransform() = default;
    RectTransform(const RectTransform& o)
        : Component(o),
          anchorMin(o.anchorMin),
          anchorMax(o.anchorMax),
          pivot(o.pivot),
          sizeDelta(o.sizeDelta),
          anchoredPosition(o.anchoredPosition) {}

    // Where the rectangle sits: `rect` in the layout space of the canvas (before
    // scales and rotations), `toCanvas` maps that space to canvas units.
    struct Placement {
        Rect rect;
        Affine2 toCanvas;
    };
    // Placement inside a parent placement.
    Placement placeIn(const Placement& parent) const;
    Placement placement() const;

    // The rectangle relative to the pivot, in canvas units (x, y = -pivot * size).
    Rect rect() const;
    // Axis-aligned box in canvas units, with scales applied.
    Rect canvasRect() const;
    // In screen pixels, y up.
    Rect screenRect() const;
    // Canvas-unit point -> the rectangle's local layout space (undoes scales).
    Vec2 canvasToLayout(Vec2 canvasPoint) const;
    // Whether a screen pixel (y up) falls inside the rectangle.
    bool containsScreenPoint(Vec2 screen) const;

    // The canvas this rectangle lays out in (nullptr outside any canvas).
    Canvas* canvas() const;

    // Setters that tell the object and its children their rectangle changed.
    void setSizeDelta(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    // Sets the size along one axis (0 = x, 1 = y) regardless of anchors.
    void setSizeWithCurrentAnchors(int axis, float size);
    // Calls onRectSizeChanged on this object's and its descendants' components.
    void notifyRectChanged();
};

}  // namespace engine
