/*
 * Logs the player's choice and asks the engine to quit where the platform allows it, or closes the
 * card.
 */
#include "screens/UIQuit.h"

#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "ui/WidgetActions.h"

void UIQuit::Quit() {
    engine::EventLog::write("app", "quit", {{"by", "player"}});
    if (engine::Engine* e = engine::Engine::instance(); e && engine::Engine::canQuit())
        e->requestQuit();
}

void UIQuit::Stay() {
    Brisko::WidgetActions::closeWindow(kWindowName);
}
