#pragma once
// Looks into the running game's windows the way a player sees them: which
// window is showing, what a text says, where on screen a control sits.

#include <string>

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Game.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"

namespace screens_test {

inline Vorn::UIMain* window(const std::string& name) {
    auto* ui = Game::GetMgr<Vorn::UIMgr>();
    return ui ? ui->Get(name) : nullptr;
}

inline bool showing(const std::string& name) {
    Vorn::UIMain* w = window(name);
    return w && w->IsShowing() && w->FsmState() == Vorn::UIMain::State::Showed;
}

inline engine::GameObject* find(const std::string& windowName, const std::string& path) {
    Vorn::UIMain* w = window(windowName);
    return w ? w->gameObject().find(path) : nullptr;
}

inline std::string textOf(const std::string& windowName, const std::string& path) {
    engine::GameObject* o = find(windowName, path);
    auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
}

// Window pixel (y down) at the centre of an object's rectangle.
inline engine::Vec2 pixelOf(engine::GameObject* o) {
    engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width / 2, static_cast<float>(engine::Screen::height()) - (r.y + r.height / 2)};
}

}  // namespace screens_test
