/*
 * Carries out widget effects by handing them to the window manager or the event bus. Both are
 * looked up on each call, and an effect whose manager is absent is silently dropped.
 */
#include "ui/WidgetActions.h"

#include "engine/GameObject.h"
#include "engine/async/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/Game.h"
#include "services/DelegateMgr.h"
#include "ui/UIMgr.h"

namespace Brisko::WidgetActions {

void createWindow(const std::string& name) {
    if (auto* mgr = Game::GetMgr<Vorn::UIMgr>()) mgr->CreateMain(name);
}

void closeWindow(const std::string& name) {
    // Passing false keeps the window: it ends in the Hiden layer and can be shown again by name.
    if (auto* mgr = Game::GetMgr<Vorn::UIMgr>()) mgr->Close(name, false);
}

// The text is taken by value because it is used a frame after the caller has moved on.
engine::Routine popUp(std::string info) {
    createWindow(kPopUpWindow);
    co_await engine::nextFrame();
    if (auto* bus = Game::GetMgr<Vorn::DelegateMgr>()) bus->Fire<std::string>(info, kPopUpEvent);
}

void fireWidgetEvent(const std::string& name, engine::Toggle* toggle, engine::Button* btn,
                     engine::Slider* slider) {
    auto* bus = Game::GetMgr<Vorn::DelegateMgr>();
    if (!bus) return;
    if (toggle) bus->Fire<engine::GameObject*>(&toggle->gameObject(), name);
    if (btn) {
        bus->Fire<engine::GameObject*>(&btn->gameObject(), name);
        bus->Fire<engine::Button*>(btn, name);
    }
    if (slider) bus->Fire<engine::GameObject*>(&slider->gameObject(), name);
}

}  // namespace Brisko::WidgetActions
