#pragma once
// Account values of the ad and analytics services. They are data, not code:
// read from "services.json" in the assets folder, so a build for another
// account changes a file, never a source.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct ServiceSettings {
    std::string rewardedPlacementId;
    std::string interstitialPlacementId;
    std::string bannerPlacementId;
    std::string analyticsAppKey;

    // Reads the file; every missing or malformed value is named in `problems`
    // (and left empty or as found), so a bad file never stops the game.
    static ServiceSettings load(const std::filesystem::path& file,
                                std::vector<std::string>* problems);
    // Parses the JSON text of such a file; `file` only names it in problems.
    static ServiceSettings parse(const std::string& text, const std::string& file,
                                 std::vector<std::string>* problems);
};

}  // namespace platform
