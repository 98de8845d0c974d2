/*
 * Presses a control or opens a window for "back".
 */
#include "screens/BackAction.h"

#include "engine/Engine.h"
#include "ui/WidgetActions.h"

bool BackAction::Perform() {
    if (quits && !engine::Engine::canQuit()) return false;
    // A button takes precedence: if it is disabled, back fails without trying openWindow.
    if (engine::Button* b = button.get()) {
        if (!b->isActiveAndEnabled() || !b->isInteractable()) return false;
        b->press();
        return true;
    }
    if (!openWindow.empty()) {
        Brisko::WidgetActions::createWindow(openWindow);
        return true;
    }
    return false;
}
