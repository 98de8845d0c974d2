#include "engine/ui/CanvasGroup.h"

#include <typeinfo>

#include "engine/GameObject.h"

namespace engine {

template <typename F>
void CanvasGroup::forEachGroup(const GameObject& object, F&& f) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components()) {
            const Component& comp = *c;
            // The class is final: comparing types is exact, and cheaper than a cast. The
            // type records are compared by address (one each in the program): comparing
            // them with == spells out both names whenever the types differ.
            if (comp.isDestroyed() || !comp.enabled() || &typeid(comp) != &typeid(CanvasGroup))
                continue;
            if (!f(static_cast<const CanvasGroup&>(comp))) return;
        }
}

float CanvasGroup::alphaOf(const GameObject& object) {
    float a = 1;
    forEachGroup(object, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::interactableOf(const GameObject& object) {
    bool yes = true;
    forEachGroup(object, [&](const CanvasGroup& g) { return yes = g.interactable; });
    return yes;
}

bool CanvasGroup::blocksRaycastsOf(const GameObject& object) {
    bool yes = true;
    forEachGroup(object, [&](const CanvasGroup& g) { return yes = g.blocksRaycasts; });
    return yes;
}

}  // namespace engine
