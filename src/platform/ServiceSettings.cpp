/*
 * Turns a JSON settings file into four strings while collecting complaints instead of throwing.
 * load reads the text and parse checks it, taking each value through readString. A fault in one
 * value does not stop the others from being read, so one pass can report several.
 */
#include "platform/ServiceSettings.h"

#include "engine/JsonDepth.h"

#include <nlohmann/json.hpp>
#include <regex>

#include "engine/Resources.h"

namespace platform {

namespace {

// A null list is allowed and simply discards the messages.
void note(std::vector<std::string>* problems, std::string text) {
    if (problems) problems->push_back(std::move(text));
}

// A missing or non-string value gives an empty string. A string of the wrong shape is reported but
// still returned as found.
std::string readString(const nlohmann::json& j, const char* key, const std::string& file,
                       const std::regex& shape, const char* shapeText,
                       std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) {
        note(problems, file + ": \"" + key + "\" is missing");
        return {};
    }
    if (!it->is_string()) {
        note(problems, file + ": \"" + key + "\" must be a string, found " + it->type_name());
        return {};
    }
    std::string v = it->get<std::string>();
    // regex_match needs the whole string to fit, so extra characters before or after a valid id
    // are reported.
    if (!std::regex_match(v, shape))
        note(problems, file + ": \"" + key + "\" must be " + shapeText + ", got '" + v + "'");
    return v;
}

}  // namespace

ServiceSettings ServiceSettings::parse(const std::string& text, const std::string& file,
                                       std::vector<std::string>* problems) {
    ServiceSettings s;
    // The depth check comes first, and text that fails it is never given to the parser. The false
    // argument makes nlohmann return a discarded value on bad syntax instead of throwing, so both
    // failures meet in the test below.
    nlohmann::json j = engine::jsonDepthError(text).empty()
                           ? nlohmann::json::parse(text, nullptr, false)
                           : nlohmann::json(nlohmann::json::value_t::discarded);
    // Valid JSON that is not an object, such as [], gives one problem here, while {} passes and
    // gives four, one per missing key.
    if (j.is_discarded() || !j.is_object()) {
        note(problems, file + ": not a JSON object");
        return s;
    }
    static const std::regex placement("[0-9]{16}_[0-9]{16}");
    static const std::regex appKey("[0-9a-fA-F]{24}");
    const char* placementText = "two groups of 16 digits joined by '_'";
    s.rewardedPlacementId =
        readString(j, "rewardedPlacementId", file, placement, placementText, problems);
    s.interstitialPlacementId =
        readString(j, "interstitialPlacementId", file, placement, placementText, problems);
    s.bannerPlacementId =
        readString(j, "bannerPlacementId", file, placement, placementText, problems);
    s.analyticsAppKey =
        readString(j, "analyticsAppKey", file, appKey, "24 hexadecimal characters", problems);
    return s;
}

ServiceSettings ServiceSettings::load(const std::filesystem::path& file,
                                      std::vector<std::string>* problems) {
    std::string text;
    try {
        text = engine::readTextFile(file);
    } catch (const std::exception& e) {
        // An unreadable file yields one problem and all fields empty.
        note(problems, e.what());
        return {};
    }
    return parse(text, file.string(), problems);
}

}  // namespace platform
