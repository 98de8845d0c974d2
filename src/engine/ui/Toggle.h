#pragma once
// Toggle: a switch flipped by clicks. `graphic` is shown while it is on;
// `onValueChanged` gets the new state.

#include "engine/Reflection.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    CallbackList onValueChanged;
    Ref<GameObject> graphicObject;

    Toggle() = default;
    Toggle(const Toggle& o)
        : Selectable(o),
          onValueChanged(o.onValueChanged),
          graphicObject(o.graphicObject),
          isOn_(o.isOn_) {}

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void onAwake() override { showState(); }
    void onPointerClick(const PointerData& e) override;

  private:
    friend void registerUiComponents();
    void showState();
    bool isOn_ = true;
};

}  // namespace engine
