#pragma once
// Slider: a value between minValue and maxValue set by pressing or dragging
// along its rectangle (left to right). The fill rectangle's right anchor and
// the handle's anchors follow the value; `onValueChanged` gets it as a float.

#include "engine/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public IBeginDragHandler, public IDragHandler {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    CallbackList onValueChanged;

    Slider() = default;
    Slider(const Slider& o)
        : Selectable(o),
          minValue(o.minValue),
          maxValue(o.maxValue),
          wholeNumbers(o.wholeNumbers),
          fillRect(o.fillRect),
          handleRect(o.handleRect),
          onValueChanged(o.onValueChanged),
          value_(o.value_) {}

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(lerpf(minValue, maxValue, clampf(t, 0, 1))); }

    void onAwake() override { updateVisuals(); }
    void onPointerDown(const PointerData& e) override;
    void onBeginDrag(const PointerData& e) override;
    void onDrag(const PointerData& e) override;

  private:
    friend void registerUiComponents();
    float clampValue(float v) const;
    void updateVisuals();
    void setFromPointer(const PointerData& e);
    float value_ = 0;
};

}  // namespace engine
