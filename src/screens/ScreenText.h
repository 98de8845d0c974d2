#pragma once
// Small helpers the screens share: a localized text by key name, and setting a
// text widget that may be missing from a window.

#include <string>

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "framework/Game.h"
#include "media/LocalizeMgr.h"

namespace ScreenText {

inline std::string localized(LocalizeKey key) {
    auto* mgr = Game::GetMgr<Brisko::LocalizeMgr>();
    return mgr ? mgr->GetByKey(key) : std::string(Brisko::LocalizeMgr::kNotFound);
}

inline void set(const engine::Ref<engine::Text>& widget, std::string text) {
    if (engine::Text* t = widget.get()) t->setText(std::move(text));
}

}  // namespace ScreenText
