/*
 * Looks up a localized text by numeric id or by string key and picks the column for the device's
 * language. Both GetByKey forms hand a matching rule to the same search.
 */
#include "platform/StringTableTexts.h"

#include "engine/Platform.h"
#include "framework/Game.h"
#include "services/ConfigMgr.h"
#include "services/records/StringLocalizationConfig.h"

namespace platform {

namespace {
using Record = Brisko::Common::StringLocalizationConfig;

// Scans the records in order and takes the first match, so a later duplicate is never seen.
// Without a config manager, a table or a match, the result is kNotFound.
template <typename Match>
std::string find(bool chinese, Match match) {
    auto* configs = Game::GetMgr<Vorn::ConfigMgr>();
    if (!configs) return StringTableTexts::kNotFound;
    Record found;
    bool hit = false;
    try {
        for (const auto& config : configs->GetAll<Record>()) {
            auto record = Vorn::ConfigMgr::As<Record>(config);
            if (record && match(*record)) {
                // The record is copied because the loop's own handle to it ends with the
                // iteration.
                found = *record;
                hit = true;
                break;
            }
        }
    } catch (const engine::KeyNotFound&) {
        // No string table shipped: every text is missing.
    }
    if (!hit) return StringTableTexts::kNotFound;
    return chinese ? found.cn : found.en;
}
}  // namespace

// The language is asked on each lookup, not stored. Every language other than these three reads
// the English column.
bool StringTableTexts::chinese() const {
    switch (engine::Device::systemLanguage()) {
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::ChineseSimplified:
        case engine::SystemLanguage::ChineseTraditional:
            return true;
        default:
            return false;
    }
}

std::string StringTableTexts::GetByKey(uint32_t keyId) const {
    return find(chinese(), [keyId](const Record& r) { return r.keyID == keyId; });
}

std::string StringTableTexts::GetByKey(const std::string& key) const {
    return find(chinese(), [&key](const Record& r) { return r.key == key; });
}

}  // namespace platform
