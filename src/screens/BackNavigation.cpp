#include "screens/BackNavigation.h"

#include <SDL.h>

#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "framework/Game.h"
#include "platform/PlatformServices.h"
#include "platform/ads/DemoAdNetwork.h"
#include "screens/BackAction.h"
#include "ui/EWindowLayer.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"

Vorn::UIMain* BackNavigation::Target() {
    auto* ui = Game::GetMgr<Vorn::UIMgr>();
    if (!ui) return nullptr;
    // Later layers draw over earlier ones, and within a layer later children over earlier.
    for (auto layer :
         {Vorn::EWindowLayer::Pop, Vorn::EWindowLayer::Dynamic, Vorn::EWindowLayer::Still}) {
        const auto index = static_cast<size_t>(layer);
        if (index >= ui->layersList.size()) continue;
        engine::GameObject* root = ui->layersList[index].get();
        if (!root) continue;
        const auto& children = root->children();
        // Backwards, because the last child is drawn on top.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            engine::GameObject* o = it->get();
            if (!o || !o->activeInHierarchy()) continue;
            auto* w = o->getComponent<Vorn::UIMain>();
            // A window that is still opening or closing is passed over, so back cannot act on it
            // halfway through.
            if (!w || !w->IsShowing() || w->FsmState() != Vorn::UIMain::State::Showed) continue;
            // A window without a BackAction does not block the search; one below it may answer.
            if (o->getComponent<BackAction>()) return w;
        }
    }
    return nullptr;
}

bool BackNavigation::Back() {
    if (platform::DemoAdNetwork* ads = platform::PlatformServices::instance().demoAdNetwork();
        ads && ads->isShowingAd()) {
        // As on a phone: back closes a full-screen ad once it may be closed.
        ads->requestClose();
        engine::EventLog::write("input", "back", {{"target", "ad"}});
        return true;
    }
    // An alert (a picture refused, a level that cannot start) sits over every window:
    // back answers it, as its one button does.
    for (const auto& root : engine::World::current().roots()) {
        if (root->name() != "AlertDialog" || !root->activeInHierarchy()) continue;
        if (engine::GameObject* o = root->find("Panel/Button0"))
            if (auto* button = o->getComponent<engine::Button>()) {
                button->press();
                engine::EventLog::write("input", "back", {{"target", "alert"}});
                return true;
            }
    }
    Vorn::UIMain* w = Target();
    if (!w) return false;
    const bool done = w->gameObject().getComponent<BackAction>()->Perform();
    engine::EventLog::write("input", "back", {{"window", w->uiType}, {"done", done}});
    return done;
}

void BackNavigation::onUpdate() {
    // One test for both keys, so pressing them in the same frame goes back once.
    if (engine::Input::keyPressedThisFrame(SDLK_ESCAPE) ||
        engine::Input::keyPressedThisFrame(SDLK_AC_BACK))
        Back();
}
