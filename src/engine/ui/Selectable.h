#pragma once
// Selectable: the base of widgets that react to the pointer (button, toggle,
// slider). It tints its target graphic for the normal, pressed and disabled
// states; canvas groups above it can switch interaction off.

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class CanvasGroup;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the graphic on the same object
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Selectable() = default;
    Selectable(const Selectable& o)
        : Component(o),
          interactable(o.interactable),
          targetGraphic(o.targetGraphic),
          normalColor(o.normalColor),
          pressedColor(o.pressedColor),
          disabledColor(o.disabledColor) {}

    // Interactable, and not switched off by a canvas group.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }
    Graphic* graphic() const;

    void onPointerDown(const PointerData& e) override;
    void onPointerUp(const PointerData& e) override;
    void onLateUpdate() override;
    void onDisable() override;

  protected:
    void applyTint() const;
    bool pressed_ = false;

  private:
    mutable Graphic* ownGraphic_ = nullptr;
    mutable uint64_t ownGraphicVersion_ = ~uint64_t{0};
    // The canvas groups above, asked every frame for the tint: gathered again only when
    // components came or went or objects moved in the hierarchy.
    mutable std::vector<const CanvasGroup*> groups_;
    mutable uint64_t groupsVersion_ = ~uint64_t{0};
};

}  // namespace engine
