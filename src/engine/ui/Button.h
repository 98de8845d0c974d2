#pragma once
// Button: calls `onClick` when pressed and released on it without dragging.

#include "engine/Reflection.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    CallbackList onClick;

    Button() = default;
    Button(const Button& o) : Selectable(o), onClick(o.onClick) {}

    void onPointerClick(const PointerData& e) override;
    // Clicks from code (and from callback lists), respecting interactable.
    void press();
};

}  // namespace engine
