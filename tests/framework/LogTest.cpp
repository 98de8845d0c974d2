/*
 * Captures what the framework log sends to the engine log and checks the text and kind of each
 * level with the switch off and on. The fixture installs its own sink for the duration of a test,
 * and a table of cases drives a single loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "framework/Log.h"

namespace {

struct Captured {
    engine::LogKind kind;
    std::string text;
};

class LogTest : public ::testing::Test {
  protected:
    LogTest() {
        // The sink holds this, so the destructor must put the previous one back before lines is
        // destroyed. The text is a view and is copied to last beyond the call.
        previous_ = engine::EngineLog::setSink([this](engine::LogKind k, std::string_view t) {
            lines.push_back({k, std::string(t)});
        });
    }
    ~LogTest() override {
        engine::EngineLog::setSink(previous_);
        Log::useLog = false;
    }
    std::vector<Captured> lines;

  private:
    engine::EngineLog::Sink previous_;
};

struct LevelCase {
    std::function<void()> write;
    engine::LogKind kind;
    std::string text;
    // True for levels that useLog turns off.
    bool followsSwitch;
};

// Warnings and errors are never silenced: a broken asset must show even in a quiet run.
TEST_F(LogTest, EachLevelWritesItsFormatAndOnlyTheChattyOnesFollowTheSwitch) {
    const std::vector<LevelCase> cases = {
        {[] { Log::Debug("x"); }, engine::LogKind::Ordinary, "<color=#8A0002>[Debug]</color>x",
         true},
        {[] { Log::Warning("x"); }, engine::LogKind::Ordinary, "<color=#8E7000>[Warning]</color>x",
         false},
        {[] { Log::Test(2); }, engine::LogKind::Ordinary, "<color=#00628E>[Test]</color>2", true},
        {[] { Log::Info(true); }, engine::LogKind::Ordinary, "<color=#0B4D00>[Info]</color>True",
         true},
        {[] { Log::Error("x"); }, engine::LogKind::Error, "x", false},
    };
    for (const auto& c : cases) {
        Log::useLog = false;
        c.write();
        if (c.followsSwitch) {
            EXPECT_TRUE(lines.empty()) << c.text;
        } else {
            // Stops the test on a wrong count, before lines[0] is read.
            ASSERT_EQ(lines.size(), 1u) << c.text;
            EXPECT_EQ(lines[0].text, c.text);
        }
        // Without this the second write would be counted on top of the first.
        lines.clear();
        Log::useLog = true;
        c.write();
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0].kind, c.kind) << c.text;
        EXPECT_EQ(lines[0].text, c.text);
        lines.clear();
    }
}

}  // namespace
