/*
 * Clicks go through setIsOn, which tells listeners only when the state really changes, while
 * setIsOnWithoutNotify updates the flag and the graphic silently; an unset graphic is skipped.
 */
#include "engine/ui/Toggle.h"

#include "engine/GameObject.h"

namespace engine {

void Toggle::showState() {
    if (GameObject* g = graphicObject.get()) g->setActive(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showState();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    onValueChanged.invoke(CallArg(on));
}

void Toggle::onPointerClick(const PointerData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    setIsOn(!isOn_);
}

}  // namespace engine
