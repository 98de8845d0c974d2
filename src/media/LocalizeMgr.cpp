/*
 * Loads the string table into one id-to-text map per language plus a key-to-id map, and answers
 * look-ups from them. A text key is first turned into its id, and the id is then looked up in the
 * table of the language in use. Both ways of setting the language go through choose, which tells
 * the listeners only when the language really changes.
 */
#include "media/LocalizeMgr.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/Game.h"
#include "services/ConfigMgr.h"
#include "services/records/StringLocalizationConfig.h"

namespace Brisko {

// Drops every entry filed under the owner, so one call is enough for an owner that added several
// callbacks.
void LocalizeMgr::ChangeList::remove(const void* owner) {
    std::erase_if(list_, [owner](const auto& e) { return e.first == owner; });
}

void LocalizeMgr::ChangeList::invoke() const {
    // A callback removed during the run is therefore still called this time, and one added during
    // it waits for the next invoke.
    auto snapshot = list_;  // a callback may add or remove callbacks
    for (auto& [owner, fn] : snapshot)
        if (fn) fn();
}

void LocalizeMgr::onAwake() {
    MonoSingleton::onAwake();
    locals.clear();
    // Indexing alone creates the empty table, so both languages have one even when the load below
    // returns early.
    locals[LanguageCode::Chinese];
    locals[LanguageCode::English];
    keyIdPairs.clear();

    auto* config = Game::GetMgr<Vorn::ConfigMgr>();
    if (!config) return;
    std::vector<Vorn::ConfigPtr> records;
    try {
        records = config->GetAll<Common::StringLocalizationConfig>();
    } catch (const std::exception& e) {
        engine::EngineLog::error(std::string("localization: ") + e.what());
        return;
    }
    auto& cn = locals[LanguageCode::Chinese];
    auto& en = locals[LanguageCode::English];
    for (const auto& ptr : records) {
        auto record = Vorn::ConfigMgr::As<Common::StringLocalizationConfig>(ptr);
        if (!record) continue;
        // A repeated key or id stops the load at that record, as an add to a map
        // that refuses existing keys would; the texts before it stay usable.
        if (keyIdPairs.count(record->key) || cn.count(record->keyID) || en.count(record->keyID)) {
            engine::EngineLog::error("localization: the string table repeats the key '" +
                                     record->key + "' or the id " + std::to_string(record->keyID) +
                                     "; the records from there on are not loaded");
            return;
        }
        keyIdPairs.emplace(record->key, record->keyID);
        cn.emplace(record->keyID, record->cn);
        en.emplace(record->keyID, record->en);
    }
}

LanguageCode LocalizeMgr::lookupLanguage() const {
    // Until a language is chosen, the device's is worked out on each call and not stored in
    // currentLang.
    if (currentLang != LanguageCode::None) return currentLang;
    return tableLanguageOf(languageCodeOf(engine::Device::systemLanguage()));
}

std::string LocalizeMgr::GetByKey(uint32_t keyId) const {
    auto table = locals.find(lookupLanguage());
    if (table == locals.end()) return std::string(kNotFound);
    auto it = table->second.find(keyId);
    return it == table->second.end() ? std::string(kNotFound) : it->second;
}

std::string LocalizeMgr::GetByKey(std::string_view GetByKeyString) const {
    auto id = keyIdPairs.find(GetByKeyString);
    if (id == keyIdPairs.end()) return std::string(kNotFound);
    return GetByKey(id->second);
}

void LocalizeMgr::choose(LanguageCode code) {
    LanguageCode next = tableLanguageOf(code);
    if (next == currentLang) return;
    currentLang = next;
    // Listeners run after currentLang is set, so the texts they fetch are already in the new
    // language.
    onChangeLanguage.invoke();
}

void LocalizeMgr::ChangeLanguage(LanguageCode local) {
    choose(local);
}

void LocalizeMgr::SetDefualtLanguage() {
    choose(languageCodeOf(engine::Device::systemLanguage()));
}

}  // namespace Brisko
