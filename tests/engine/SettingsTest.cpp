// The stored settings: values survive a reopen, a crash between writing the
// temporary file and replacing keeps the old file valid, and a corrupt file is
// set aside instead of crashing or being silently overwritten.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;
using engine::Settings;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brisko-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        previous = engine::EngineLog::setSink([this](engine::LogKind k, std::string_view t) {
            if (k == engine::LogKind::Error) errors.emplace_back(t);
        });
    }
    void TearDown() override {
        engine::EngineLog::setSink(previous);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::vector<std::string> errors;
    engine::EngineLog::Sink previous;
};

TEST_F(SettingsTest, ValuesOfEachKindSurviveAReopen) {
    Settings s;
    s.open(dir);
    s.setInt("Level", 12);
    s.setFloat("Music", 0.5f);
    s.setString("名字", "小明");
    ASSERT_TRUE(s.flush());

    Settings again;
    again.open(dir);
    EXPECT_EQ(again.getInt("Level"), 12);
    EXPECT_FLOAT_EQ(again.getFloat("Music"), 0.5f);
    EXPECT_EQ(again.getString("名字"), "小明");
    EXPECT_EQ(again.getInt("Music", -1), -1) << "a float is not read as an int";
    EXPECT_FALSE(again.hasKey("Coin"));
    again.deleteKey("Level");
    EXPECT_FALSE(again.hasKey("Level"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, CrashBetweenWriteAndReplaceKeepsTheOldFile) {
    Settings s;
    s.open(dir);
    s.setInt("Level", 3);
    ASSERT_TRUE(s.flush());
    s.setInt("Level", 4);
    ASSERT_TRUE(s.writeTemporary());
    // The process dies here: the temporary file is written, the rename never happens.
    // Truncate the temporary file as a crash mid-write would.
    std::ofstream(s.temporaryFile(), std::ios::trunc) << "{\"version\":1,\"val";

    Settings after;
    after.open(dir);
    EXPECT_EQ(after.getInt("Level"), 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, CorruptFileIsSetAsideAndTheGameStartsEmpty) {
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"values\": {\"Level\": {\"int\": \"three\"}}}";
    Settings s;
    s.open(dir);
    EXPECT_FALSE(s.hasKey("Level"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("settings.json"), std::string::npos);
    EXPECT_NE(errors[0].find("moved aside"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt"))
        << "the damaged data is kept for inspection";

    // A second corrupt file does not overwrite the first one set aside.
    std::ofstream(dir / "settings.json") << "garbage";
    Settings again;
    again.open(dir);
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt.1"));
}
