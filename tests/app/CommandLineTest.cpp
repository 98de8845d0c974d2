// The command line: paths are taken relative to the working directory, and every
// bad option or value is refused with a message naming it.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "app/CommandLine.h"

namespace {

TEST(CommandLine, AssetsFolderIsRelativeToTheWorkingDirectory) {
    const auto cwd = std::filesystem::current_path();
    // Only the option's value is joined to the working directory: "assets" becomes cwd / "assets",
    // while an absolute path is kept as given.
    EXPECT_EQ(app::parseCommandLine({"--assets", "assets"}).engine.assets, cwd / "assets");
    EXPECT_EQ(app::parseCommandLine({"--assets", "/srv/game/assets"}).engine.assets,
              "/srv/game/assets");
    // With no arguments the default stays the bare relative path "assets", not joined to the
    // working directory.
    EXPECT_EQ(app::parseCommandLine({}).engine.assets, "assets")
        << "without --assets the program picks its own folder";
}

TEST(CommandLine, ImportTakesThePictureFile) {
    EXPECT_EQ(app::parseCommandLine({"--import", "my cat.svg"}).importFile, "my cat.svg");
    EXPECT_EQ(app::parseCommandLine({}).importFile, "");
    EXPECT_NE(app::usageText().find("--import FILE"), std::string::npos);
}

TEST(CommandLine, EveryScreenCanBeOpenedByName) {
    for (const char* screen : {"home", "levels", "game", "win", "fail", "settings", "popup",
                               "pause", "quit", "gallery", "pictures"})
        EXPECT_EQ(app::parseCommandLine({"--screen", screen}).screen, screen);
    EXPECT_NE(app::usageText().find("gallery or pictures"), std::string::npos);
}

TEST(CommandLine, BadOptionsAreRefusedByName) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--import"}, "--import needs a value"},
        {{"--import", "--autoplay"}, "--import needs a value"},
        {{"--frames", "-1"}, "--frames expects a whole number"},
        {{"--frames", "1e9"}, "--frames expects a whole number"},
        {{"--seed", "99999999999999999999999"}, "--seed expects a whole number"},
        {{"--size", "540"}, "--size expects two numbers"},
        {{"--size", "10x10"}, "--size expects a whole number from 64"},
        {{"--safe-area", "500,500"}, "--safe-area leaves no room"},
        {{"--level", "0"}, "--level expects a whole number from 1 to 113"},
        {{"--hold-balls", "3001"}, "--hold-balls expects a whole number from 1 to 3000"},
        {{"--lang", "fr"}, "--lang expects cn or en"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--events", "--autoplay"}, "--events needs a value, not the option '--autoplay'"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value, not the option '--headless'"},
        {{"--frames", "--seed", "3"}, "--frames needs a value, not the option '--seed'"},
        {{"--screen", "shop"}, "gallery, pictures; got 'shop'"},
    };
    for (const Case& c : cases) {
        std::string message;
        try {
            app::parseCommandLine(c.args);
        } catch (const std::invalid_argument& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << c.args[0] << ": " << message;
    }
}

// An output that would overwrite another output, an input, the settings or the
// assets is refused before the game starts.
TEST(CommandLine, OutputsThatWouldOverwriteWhatTheGameReadsAreRefused) {
    const std::filesystem::path data = "/tmp/brisko-data";
    struct Case {
        std::vector<std::string> args;
        const char* message;  // nullptr: fine
    };
    const Case cases[] = {
        {{"--events", "/tmp/brisko-data/settings.json"}, "is the settings file"},
        {{"--soak-report", "/tmp/brisko-data/./.lock"}, "is the data folder's lock"},
        {{"--input", "/tmp/in.jsonl", "--events", "/tmp/in.jsonl"}, "is the input script"},
        {{"--events", "/tmp/x", "--soak-report", "/tmp/x"}, "--events and --soak-report name"},
        {{"--assets", "/srv/a", "--screenshot", "/srv/a/Levels/1.json"},
         "is inside the assets folder /srv/a"},
        {{"--events", "/tmp/brisko-data/events.jsonl", "--screenshot", "/tmp/shot.png"}, nullptr},
    };
    for (const Case& c : cases) {
        const std::string clash = app::fileClash(app::parseCommandLine(c.args), data);
        if (!c.message)
            EXPECT_EQ(clash, "");
        else
            EXPECT_NE(clash.find(c.message), std::string::npos) << clash;
    }
}

}  // namespace
