#pragma once
// The brisko command line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace app {

struct Options {
    engine::EngineConfig engine;
    std::string lang;  // "cn", "en" or empty for the device language
    bool verbose = false;
    // The device the platform services act as: "desktop" or "phone-sim".
    std::string platform = "desktop";
    // Forces what the demo ad network does: "close", "fail", "noload", or empty for the player.
    std::string adOutcome;
    // Opens one screen shortly after start-up (see ScreenPreview::names()), for screenshots.
    std::string screen;
    // Starts this level after start-up, as a level-select button does (0: none).
    int level = 0;
    // A picture file made into a level and played after start-up, as a drop does.
    std::string importFile;
    // Balls put in play as each level starts (0: the one ball the player fires).
    int balls = 0;
    // Whether that many balls stay in play until the level ends, each lost one replaced.
    bool holdBalls = false;
    // The built-in player plays; its report (one line per level) goes to autoplayReport.
    bool autoplay = false;
    std::string autoplayReport;
    int autoplayLevels = 1;
    bool help = false;
    bool version = false;
};

// Parses argv; throws std::invalid_argument with a message for a bad option.
Options parseCommandLine(const std::vector<std::string>& args);

// Why the files the options name clash, or empty: an output (--events,
// --screenshot, --soak-report) that is another output, the input script, the
// settings file in `dataDir` or a file of the assets folder would overwrite it.
std::string fileClash(const Options& options, const std::filesystem::path& dataDir);
std::string usageText();

}  // namespace app
