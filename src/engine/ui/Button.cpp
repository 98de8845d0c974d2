/*
 * Pointer clicks and code share press(), which ignores disabled or non-interactable buttons.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::onPointerClick(const PointerData&) {
    press();
}

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

}  // namespace engine
