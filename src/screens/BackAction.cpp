#include "screens/BackAction.h"

#include "engine/Engine.h"
#include "ui/WidgetActions.h"

bool BackAction::Perform() {
    if (quits && !engine::Engine::canQuit()) return false;
    if (engine::Button* b = button.get()) {
        for (engine::Button* candidate : {b, otherwise.get()}) {
            if (!candidate || !candidate->isActiveAndEnabled() || !candidate->isInteractable())
                continue;
            candidate->press();
            return true;
        }
        return false;
    }
    if (!openWindow.empty()) {
        Brisko::WidgetActions::createWindow(openWindow);
        return true;
    }
    return false;
}
