/*
 * Keeps a Text component in step with a key by adding Refresh to the language manager's listeners
 * on awake and taking it out on destroy. SetKey and SetText switch between following a key and
 * showing fixed words, and Refresh leaves fixed words alone.
 */
#include "media/LocalizedText.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/Game.h"
#include "media/LocalizeMgr.h"

namespace Brisko {

engine::Text* LocalizedText::target() const {
    return gameObject().getComponent<engine::Text>();
}

void LocalizedText::onAwake() {
    mgr_ = Game::GetMgr<LocalizeMgr>();
    if (mgr_) mgr_->onChangeLanguage.add(this, [this] { Refresh(); });
}

void LocalizedText::onDestroy() {
    VornMono::onDestroy();
    if (mgr_ && !mgr_->isDestroyed()) mgr_->onChangeLanguage.remove(this);
}

void LocalizedText::Refresh() {
    engine::Text* text = target();
    if (!text || literal_ || !mgr_) return;
    // With neither an id nor a key set, the widget keeps the text it already has.
    if (keyId == 0 && keyString.empty()) return;
    text->setText(keyId != 0 ? mgr_->GetByKey(keyId) : mgr_->GetByKey(std::string_view(keyString)));
}

void LocalizedText::SetKey(std::string key) {
    // The id must be cleared because Refresh prefers a non-zero keyId to keyString.
    keyId = 0;
    keyString = std::move(key);
    literal_ = false;
    // Words that are not a key of the table are shown as they are.
    if (mgr_ && mgr_->keyIdPairs.count(keyString) == 0) {
        if (engine::Text* text = target()) text->setText(keyString);
        return;
    }
    Refresh();
}

void LocalizedText::SetText(std::string words) {
    literal_ = true;
    if (engine::Text* text = target()) text->setText(std::move(words));
}

}  // namespace Brisko
