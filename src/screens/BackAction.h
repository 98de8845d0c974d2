#pragma once
// BackAction: what "back" (the Escape key, a phone's back button) does while
// its window is the top-most one showing: press one of the window's controls
// (the pop-up's OK, the level select's home button, the in-game pause), or
// open another window (the home screen asks before quitting).

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"

class BackAction : public engine::Component {
  public:
    engine::Ref<engine::Button> button;
    // Pressed instead while `button` is hidden (or not interactable).
    engine::Ref<engine::Button> otherwise;
    std::string openWindow;
    // The action leads to quitting: where the application may not end itself,
    // back does nothing here (a desktop process exits, a browser page leaves).
    bool quits = false;

    BackAction() = default;
    BackAction(const BackAction& o)
        : Component(o),
          button(o.button),
          otherwise(o.otherwise),
          openWindow(o.openWindow),
          quits(o.quits) {}

    // Carries the action out; false when it did nothing.
    bool Perform();
};
