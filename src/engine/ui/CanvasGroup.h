#pragma once
// CanvasGroup: alpha, interactivity and raycast blocking for a whole UI subtree
// (windows fade through it). Nested groups multiply their alphas.

#include <vector>

#include "engine/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup& o)
        : Component(o),
          alpha(o.alpha),
          interactable(o.interactable),
          blocksRaycasts(o.blocksRaycasts) {}

    // Combined effect of the enabled groups on an object and its ancestors.
    static float alphaOf(const GameObject& object);
    static bool blocksRaycastsOf(const GameObject& object);
    // The groups on an object and its ancestors, nearest first, switched on or not: a
    // list to keep while nothing comes, goes or moves in the hierarchy.
    static void collect(const GameObject& object, std::vector<const CanvasGroup*>& out);
    // Whether none of the collected groups that is switched on turns interaction off.
    static bool interactableOf(const std::vector<const CanvasGroup*>& groups);

  private:
    // Calls `f` with every enabled group on the object and its ancestors, nearest
    // first, until it returns false; without allocating (buttons ask every frame).
    template <typename F>
    static void forEachGroup(const GameObject& object, F&& f);
};

}  // namespace engine
