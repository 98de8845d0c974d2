#pragma once
// BackNavigation: "back" on every screen. Each frame in which the Escape key or
// a phone's back button was pressed, the top-most window showing that has a
// BackAction carries it out: pop-ups and settings close, the level select goes
// home, a level in play pauses (and the pause card resumes it), the home screen
// asks before quitting. A full-screen ad takes the press as its close request.

#include "engine/Component.h"

namespace Vorn {
class UIMain;
}

class BackNavigation : public engine::Component {
  public:
    // Goes back once, as if the key had been pressed; false when nothing took it.
    static bool Back();
    // The top-most showing window with a back action, or null.
    static Vorn::UIMain* Target();

    void onUpdate() override;
};
