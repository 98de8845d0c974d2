// The event log file: one JSON object per line, each on disk as soon as it is
// written, so a run that dies keeps its log up to the moment it died.

#include "engine/EventLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<nlohmann::json> readLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(EventLogDeathTest, ACrashKeepsEveryLineWrittenBeforeIt) {
    const fs::path file =
        fs::temp_directory_path() / ("brisko-eventlog-" + std::to_string(::getpid()) + ".jsonl");
    fs::remove(file);
    EXPECT_DEATH(
        {
            engine::EventLog::open(file.string());
            engine::EventLog::write("message", "GameStart");
            engine::EventLog::write("sound", "FireAudio", {{"action", "play"}});
            std::abort();
        },
        "");
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "GameStart");
    EXPECT_EQ(lines[1]["kind"], "sound");
    EXPECT_EQ(lines[1]["action"], "play");

    // And in a run that goes on, the file can be read between writes.
    ASSERT_TRUE(engine::EventLog::open(file.string()));
    engine::EventLog::write("window", "主界面");
    EXPECT_EQ(readLines(file).size(), 1u);
    engine::EventLog::write("window", "设置界面");
    EXPECT_EQ(readLines(file).size(), 2u);
    engine::EventLog::close();
    fs::remove(file);
}

}  // namespace
