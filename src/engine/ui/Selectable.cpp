/*
 * Tracks a press and turns it, together with the interactable state, into one of three tints on a
 * graphic. The pointer handlers change pressed_ and tint at once, while onLateUpdate applies the
 * tint again. The canvas groups and the object's own graphic are looked up again only when
 * World::structureVersion() has changed.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::isInteractable() const {
    if (!interactable || !ownerOrNull()) return false;
    if (const uint64_t v = World::structureVersion(); v != groupsVersion_) {
        CanvasGroup::collect(gameObject(), groups_);
        groupsVersion_ = v;
    }
    // Just the list is cached; the groups in it are evaluated on every call.
    return CanvasGroup::interactableOf(groups_);
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    if (!ownerOrNull()) return nullptr;
    // Looked up again only when components came or went somewhere.
    if (const uint64_t v = World::structureVersion(); v != ownGraphicVersion_) {
        ownGraphic_ = gameObject().getComponent<Graphic>();
        ownGraphicVersion_ = v;
    }
    return ownGraphic_;
}

void Selectable::applyTint() const {
    Graphic* g = graphic();
    if (!g) return;
    if (!isInteractable())
        g->setTint(disabledColor);
    else
        g->setTint(pressed_ ? pressedColor : normalColor);
}

void Selectable::onPointerDown(const PointerData&) {
    if (!isInteractable()) return;
    pressed_ = true;
    applyTint();
}

void Selectable::onPointerUp(const PointerData&) {
    // Cleared without asking isInteractable(), so a widget switched off during a press does not
    // stay pressed.
    pressed_ = false;
    applyTint();
}

// The tint follows changes of `interactable` and of canvas groups made by code.
void Selectable::onLateUpdate() {
    applyTint();
}

void Selectable::onDisable() {
    pressed_ = false;
    if (Graphic* g = graphic()) g->setTint(normalColor);
}

}  // namespace engine
