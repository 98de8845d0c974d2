/*
 * Maps a pointer position to a value and the value to anchors. Presses and drags go through
 * setFromPointer to setValue, which clamps, moves the fill and handle, then invokes the callbacks
 * if the value changed. setValueWithoutNotify does the same without the callbacks.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = clampf(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // Reversed bounds work too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25. Equal bounds
    // give 0 instead of a division by zero.
    return maxValue == minValue ? 0.0f : clampf((value_ - minValue) / (maxValue - minValue), 0, 1);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

void Slider::setValue(float v) {
    float before = value_;
    setValueWithoutNotify(v);
    // Compared after clamping and rounding: with whole numbers, going from 3 to 3.4 stays at 3 and
    // invokes nothing.
    if (value_ != before) onValueChanged.invoke(CallArg(value_));
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    if (RectTransform* f = fillRect.get()) f->anchorMax.x = t;
    if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}

void Slider::setFromPointer(const PointerData& e) {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt || !isInteractable()) return;
    Canvas* c = rt->canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    Vec2 local = rt->canvasToLayout(e.position / s);
    Rect r = rt->placement().rect;
    if (r.width <= 0) return;
    setNormalizedValue((local.x - r.x) / r.width);
}

void Slider::onPointerDown(const PointerData& e) {
    Selectable::onPointerDown(e);
    setFromPointer(e);
}
void Slider::onBeginDrag(const PointerData& e) {
    setFromPointer(e);
}
void Slider::onDrag(const PointerData& e) {
    setFromPointer(e);
}

}  // namespace engine
