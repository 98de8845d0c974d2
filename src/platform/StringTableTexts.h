#pragma once
// Texts of the string table in the device's language (Chinese for any Chinese
// system language, English otherwise), read straight from the configuration
// tables, for services that sit below the localization manager.

#include <cstdint>
#include <string>

namespace platform {

class StringTableTexts {
  public:
    static constexpr const char* kNotFound = "Not found";

    // The text of the record with this key id, or "Not found".
    std::string GetByKey(uint32_t keyId) const;
    // The text of the record with this text key, or "Not found".
    std::string GetByKey(const std::string& key) const;
    bool chinese() const;
};

}  // namespace platform
