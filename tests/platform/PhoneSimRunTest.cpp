// A headless run of the real frame loop with the facade in the scene: on the
// phone-sim platform analytics reach both sinks and a demo rewarded video
// loads, shows and closes; on the desktop the same requests are logged unsent.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "framework/Game.h"
#include "platform/PlatformServices.h"
#include "platform/SdkMgr.h"
#include "platform/TestFBAppEvent.h"

namespace {

// Plays the part of the screens: reports a level start and, once an ad is
// ready, asks for a rewarded video.
class AdDriver : public engine::Component {
  public:
    // Runs before the first onUpdate. It needs an SdkMgr to exist already, because it calls
    // through SdkMgr::Instance() without a null check.
    void onStart() override {
        SdkMgr::Instance()->AppAnalytics("StartLevel", "进入关卡", 1);
        gameObject().addComponent<TestFBAppEvent>()->AddAppEvent();
        // This request comes before a video has loaded. On PhoneSim it therefore ends in the
        // load-failure callback and accounts for the single loadFailed the test expects.
        SdkMgr::Instance()->ShowRewardVideoAd([this] { ++rewarded; }, nullptr,
                                              [this] { ++loadFailed; });
    }
    void onUpdate() override {
        // The asked flag limits this to one request per run. The network loads another video after
        // the close, so without the flag IsLoaded() would turn true again and a second video could
        // be played, breaking the expected count of one reward.
        if (!asked && SdkMgr::Instance()->IsLoaded()) {
            asked = true;
            SdkMgr::Instance()->ShowRewardVideoAd([this] { ++rewarded; }, nullptr,
                                                  [this] { ++loadFailed; });
        }
    }
    bool asked = false;
    int rewarded = 0, loadFailed = 0;
};

// What is left of a run once its engine is gone: the parsed event lines and the driver's two
// counters.
struct RunResult {
    std::vector<nlohmann::json> lines;
    int rewarded = 0, loadFailed = 0;
    // With no field given, kind and name alone decide. A line that lacks the field yields a JSON
    // null, which matches neither true nor "facebook", so a missing field counts as a mismatch.
    // Both names are compared with case, and each line must have "kind" and "name".
    size_t count(const std::string& kind, const std::string& name, const char* field = nullptr,
                 const nlohmann::json& value = {}) const {
        size_t n = 0;
        for (auto& l : lines)
            if (l["kind"] == kind && l["name"] == name &&
                (!field || l.value(field, nlohmann::json()) == value))
                ++n;
        return n;
    }
};

RunResult runFor(platform::PlatformKind kind) {
    // The platform's number is part of the directory name, so the two runs keep their settings and
    // events apart.
    auto dir = std::filesystem::temp_directory_path() /
               ("phone-sim-run-" + std::to_string(static_cast<int>(kind)));
    std::filesystem::create_directories(dir);
    auto& services = platform::PlatformServices::instance();
    // The services are a process-wide singleton, so what an earlier test set is cleared first; the
    // platform and ad outcome chosen after that hold for this run.
    services.reset();
    services.setPlatform(kind);
    services.setAdOutcome(platform::AdOutcome::Close);

    engine::EngineConfig config;
    config.headless = true;
    // 480 frames. The run must be long enough for the first load, the whole video, its close and
    // the reload that follows, since the test counts two loads.
    config.frames = 60 * 8;
    config.dataDir = dir;
    config.assets = std::filesystem::path(BRISKO_SOURCE_DIR) / "assets";
    config.eventsFile = dir / "events.jsonl";
    RunResult result;
    {
        // The block ends the engine's life before the event file is opened for reading below.
        engine::Engine engine(config);
        std::string error;
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
        // function returning void.
        EXPECT_TRUE(engine.start(&error)) << error;
        engine.world().createObject("SdkMgr")->addComponent<SdkMgr>();
        auto* driver = engine.world().createObject("Driver")->addComponent<AdDriver>();
        engine.run();
        // Copied before shutdown, as the driver belongs to the engine's world and the pointer must
        // not be used afterwards.
        result.rewarded = driver->rewarded;
        result.loadFailed = driver->loadFailed;
        engine.shutdown();
    }
    std::ifstream in(dir / "events.jsonl");
    for (std::string line; std::getline(in, line);)
        result.lines.push_back(nlohmann::json::parse(line));
    return result;
}

TEST(PhoneSimRunTest, PhoneSimSendsAnalyticsAndPlaysARewardedVideo) {
    RunResult r = runFor(platform::PlatformKind::PhoneSim);
    EXPECT_EQ(r.count("analytics", "StartLevel", "sent", true), 1u);
    EXPECT_EQ(r.count("analytics", "StartLevel", "sink", "facebook"), 1u);
    // The two sinks get different spellings of the same event, "StartLevel" and "startLevel", and
    // count() tells them apart.
    EXPECT_EQ(r.count("analytics", "startLevel", "sink", "umeng"), 1u);
    EXPECT_EQ(r.count("analytics", "TestEvent", "sink", "facebook"), 1u);
    EXPECT_EQ(r.count("analytics", "TestEvent", "sink", "umeng"), 1u);
    EXPECT_EQ(r.count("ad", "rewardedVideo.loaded"), 2u) << "loaded, then reloaded after the close";
    EXPECT_EQ(r.count("ad", "overlay.shown", "format", "rewarded"), 1u);
    EXPECT_EQ(r.count("ad", "rewardedVideo.closed"), 1u);
    EXPECT_EQ(r.rewarded, 1);
    EXPECT_EQ(r.loadFailed, 1) << "the request before the first load";
}

TEST(PhoneSimRunTest, DesktopLogsTheSameRequestsAsNotSent) {
    RunResult r = runFor(platform::PlatformKind::Desktop);
    EXPECT_EQ(r.count("analytics", "StartLevel", "sent", false), 1u);
    EXPECT_EQ(r.count("analytics", "TestEvent", "sent", false), 1u);
    EXPECT_EQ(r.count("analytics", "StartLevel", "sink", "facebook"), 0u);
    // A count of one means only the request from onStart was made. The one in onUpdate waits for
    // IsLoaded(), and no video loads on the desktop.
    EXPECT_EQ(r.count("ad", "ShowRewardVideoAd", "sent", false), 1u);
    EXPECT_EQ(r.count("ad", "rewardedVideo.loaded"), 0u);
    EXPECT_EQ(r.rewarded, 0);
}

}  // namespace
