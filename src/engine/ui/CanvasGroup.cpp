#include "engine/ui/CanvasGroup.h"

#include <typeinfo>

#include "engine/GameObject.h"

namespace engine {

namespace {

// The class is final: comparing types is exact, and cheaper than a cast. The type records
// are compared by address (one each in the program): comparing them with == spells out
// both names whenever the types differ.
bool isGroup(const Component& c) {
    return &typeid(c) == &typeid(CanvasGroup);
}

bool switchedOn(const Component& c) {
    return !c.isDestroyed() && c.enabled();
}

}  // namespace

template <typename F>
void CanvasGroup::forEachGroup(const GameObject& object, F&& f) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components()) {
            const Component& comp = *c;
            if (!isGroup(comp) || !switchedOn(comp)) continue;
            if (!f(static_cast<const CanvasGroup&>(comp))) return;
        }
}

void CanvasGroup::collect(const GameObject& object, std::vector<const CanvasGroup*>& out) {
    out.clear();
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (isGroup(*c)) out.push_back(static_cast<const CanvasGroup*>(c.get()));
}

bool CanvasGroup::interactableOf(const std::vector<const CanvasGroup*>& groups) {
    for (const CanvasGroup* g : groups)
        if (switchedOn(*g) && !g->interactable) return false;
    return true;
}

float CanvasGroup::alphaOf(const GameObject& object) {
    float a = 1;
    forEachGroup(object, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::blocksRaycastsOf(const GameObject& object) {
    bool yes = true;
    forEachGroup(object, [&](const CanvasGroup& g) { return yes = g.blocksRaycasts; });
    return yes;
}

}  // namespace engine
