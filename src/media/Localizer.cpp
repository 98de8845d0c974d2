#include "media/Localizer.h"

#include "framework/Game.h"
#include "media/LocalizeMgr.h"

namespace Brisko {

void Localizer::onAwake() {
    mgr = Game::GetMgr<LocalizeMgr>();
    if (mgr) mgr->onChangeLanguage.add(this, [this] { OnChangeLanguage(); });
}

void Localizer::OnChangeLanguage() {
    if (!mgr) return;
    std::string text =
        keyId != 0 ? mgr->GetByKey(keyId) : mgr->GetByKey(std::string_view(keyString));
    事件.invoke(text);
}

void Localizer::onDestroy() {
    VornMono::onDestroy();
    // The manager may have gone first when the whole world is torn down.
    if (mgr && !mgr->isDestroyed()) mgr->onChangeLanguage.remove(this);
}

}  // namespace Brisko
