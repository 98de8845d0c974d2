/*
 * Does the untemplated work on the settings store behind the header's templates. Integers go in
 * and out directly, while serialized text passes through store and read, which apply and undo the
 * cipher. The choice to encode is not recorded with the text, so a reader must pass the same flag
 * as the writer did.
 */
#include "services/SaverMgr.h"

namespace Vorn {

void SaverMgr::SaveInt(std::string_view key, int32_t value) {
    engine::Settings::instance().setInt(key, value);
}

int32_t SaverMgr::LoadInt(std::string_view key, int32_t defaultValue) {
    auto& settings = engine::Settings::instance();
    // Testing for the key first means a stored value equal to the default is returned without an
    // error log.
    if (settings.hasKey(key)) return settings.getInt(key, defaultValue);
    Log::Error("no such key for int " + std::string(key));
    settings.setInt(key, defaultValue);
    return defaultValue;
}

void SaverMgr::store(const std::string& key, const std::string& text, bool useEncoding) {
    auto& settings = engine::Settings::instance();
    settings.setString(key, useEncoding ? EncryptHelper::AESEncrypt(text) : text);
    // The flush acts on the shared store, so integers still waiting from SaveInt are covered by it
    // too.
    settings.flush();
}

std::string SaverMgr::read(const std::string& key, bool useDecoding) {
    std::string text = engine::Settings::instance().getString(key);
    if (!useDecoding) return text;
    // A text that cannot be deciphered reads as the empty text, hence a new object.
    return EncryptHelper::AESDecrypt(text);
}

void SaverMgr::reportUnreadable(const std::string& key, const std::string& why) {
    engine::EngineLog::error("saved data '" + key + "' cannot be read (" + why +
                             "); it is left as it is");
}

}  // namespace Vorn
