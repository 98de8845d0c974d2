// Analytics: what each play event looks like at both sinks, the service
// start-up, and the framework's app-event path.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/Errors.h"
#include "platform/AnalyserMgr.h"
#include "platform/PlatformFixture.h"
#include "platform/SdkMgr.h"
#include "platform/Sdk_FacebookMgr.h"
#include "platform/TestFBAppEvent.h"
#include "platform/analytics/LocalAnalyticsSinks.h"

using namespace testing_platform;
using nlohmann::json;

namespace {

// Sends play events through the facade and compares what the two local sinks record for the same
// call, using the captured "analytics" log. The services start on the facade's first frame, so
// tests that replace a service do it before that, and the helper clears the start-up records
// afterwards to keep counts exact. The last test leaves the facade out and drives the framework's
// app-event managers directly, where an initialised flag decides whether subscribers hear of an
// event.
class AnalyticsTest : public PlatformFixture {
  protected:
    // Clears the log after the first frame, so start-up records do not mix with those a test
    // counts. A test about the start-up itself has to create the facade by hand.
    SdkMgr* makeFacade() {
        auto* sdk = world.createObject("Sdk")->addComponent<SdkMgr>();
        run(0.125);
        engine::EventLog::clearCaptured();
        return sdk;
    }
    // Keeps the records that name this sink. The facade's own record has no such field and is
    // passed over.
    std::vector<json> sink(const char* name) {
        std::vector<json> out;
        for (auto& e : events("analytics"))
            if (e.value("sink", "") == name) out.push_back(e);
        return out;
    }
};

// One facade call and the two shapes it must take: a parameter map on one side, a call with a name
// on the other.
struct EventCase {
    const char* eventId;
    const char* description;
    int level;
    json facebookParams;
    const char* umengCall;  // the call the level-analytics service receives
    const char* umengName;  // the name its log line carries
};

// What ctest and failure messages show for a case.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.eventId;
}

class AnalyticsEventTest : public AnalyticsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnalyticsEventTest, EachEventReachesBothSinksInItsOwnShape) {
    const EventCase& c = GetParam();
    SdkMgr* sdk = makeFacade();
    sdk->AppAnalytics(c.eventId, c.description, c.level);

    auto facade = events("analytics", c.eventId);
    ASSERT_FALSE(facade.empty());
    EXPECT_EQ(facade[0]["sent"], true);

    auto fb = sink(platform::LocalSocialSdk::kSink);
    ASSERT_EQ(fb.size(), 1u);
    EXPECT_EQ(fb[0]["name"], c.eventId);
    EXPECT_EQ(fb[0]["params"], c.facebookParams);
    // The facade passes no amount to add up, and that is logged as null, not as 0.
    EXPECT_TRUE(fb[0]["valueToSum"].is_null());

    auto um = sink(platform::LocalAnalyticsService::kSink);
    ASSERT_EQ(um.size(), 1u);
    EXPECT_EQ(um[0]["call"], c.umengCall);
    EXPECT_EQ(um[0]["name"], c.umengName);
    // The generic call carries the description as its label, while the level calls carry the level
    // as text, so 12 is logged as "12".
    if (std::string(c.umengCall) == "event")
        EXPECT_EQ(um[0]["label"], c.description);
    else
        EXPECT_EQ(um[0]["level"], std::to_string(c.level));
}

// The first three ids map to dedicated level calls, LevelFail becoming failLevel. FailNotAd has a
// level too but goes out as a generic event under its own id, and SkipGame, sent with level 0, has
// no fb_level among its parameters.
INSTANTIATE_TEST_SUITE_P(
    Events, AnalyticsEventTest,
    ::testing::Values(
        EventCase{"FinishLevel",
                  "过关",
                  12,
                  {{"fb_content_id", "FinishLevel"}, {"fb_description", "过关"}, {"fb_level", 12}},
                  "finishLevel",
                  "finishLevel"},
        EventCase{
            "StartLevel",
            "进入关卡",
            3,
            {{"fb_content_id", "StartLevel"}, {"fb_description", "进入关卡"}, {"fb_level", 3}},
            "startLevel",
            "startLevel"},
        EventCase{"LevelFail",
                  "过关",
                  7,
                  {{"fb_content_id", "LevelFail"}, {"fb_description", "过关"}, {"fb_level", 7}},
                  "failLevel",
                  "failLevel"},
        EventCase{"FailNotAd",
                  "过关",
                  7,
                  {{"fb_content_id", "FailNotAd"}, {"fb_description", "过关"}, {"fb_level", 7}},
                  "event",
                  "FailNotAd"},
        EventCase{"SkipGame",
                  "跳过游戏",
                  0,
                  {{"fb_content_id", "SkipGame"}, {"fb_description", "跳过游戏"}},
                  "event",
                  "SkipGame"}));

TEST_F(AnalyticsTest, PhoneStartsBothServicesOnTheFirstFrame) {
    // Does not use makeFacade, which would clear the very records checked here.
    world.createObject("Sdk")->addComponent<SdkMgr>();
    EXPECT_TRUE(events("analytics").empty()) << "nothing starts before the first frame";
    run(0.125);
    EXPECT_EQ(events("analytics", "activateApp").size(), 1u);
    auto start = events("analytics", "start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["appKey"], "0123456789abcdef01234567");
    EXPECT_EQ(start[0]["channel"], "Glimmora");
}

TEST_F(AnalyticsTest, FailedSocialStartIsReportedAndEventsStillGoThrough) {
    auto social = std::make_unique<platform::LocalSocialSdk>();
    // Armed and installed before the facade is made, because the services initialise on its first
    // frame.
    social->failNextInit();
    platform::PlatformServices::instance().setSocialSdk(std::move(social));
    std::vector<std::string> errors;
    // The sink writes to a local vector, so the old one is put back as soon as the start-up is
    // over.
    auto old = engine::EngineLog::setSink([&](engine::LogKind k, std::string_view t) {
        if (k == engine::LogKind::Error) errors.emplace_back(t);
    });
    SdkMgr* sdk = makeFacade();
    engine::EngineLog::setSink(old);
    // Compares the whole list, so an additional error would fail as well.
    EXPECT_EQ(errors, std::vector<std::string>{"Failed to Initialite the Facebook SDK"});
    sdk->AppAnalytics("SkipGame", "跳过游戏", 0);
    EXPECT_EQ(sink(platform::LocalSocialSdk::kSink).size(), 1u);
}

TEST_F(AnalyticsTest, TestEventGoesThroughTheFacade) {
    makeFacade();
    // The component is not given the facade, so one has to exist before this call.
    world.createObject("Debug")->addComponent<TestFBAppEvent>()->AddAppEvent();
    auto fb = sink(platform::LocalSocialSdk::kSink);
    ASSERT_EQ(fb.size(), 1u);
    EXPECT_EQ(fb[0]["params"],
              (json{{"fb_content_id", "TestEvent"}, {"fb_description", "这是一条测试"}}));
}

TEST_F(AnalyticsTest, AppEventPathIsClosedUntilSwitchedOn) {
    // The analyser is added first, so that the Facebook manager can find it and subscribe. The
    // size of 1 below is that subscription.
    auto* analyser = Game::AddMgr<Vorn::AnalyserMgr>(false);
    auto* facebook = Game::AddMgr<Vorn::Sdk_FacebookMgr>(false);
    EXPECT_EQ(facebook->mgr, analyser);
    EXPECT_EQ(analyser->onLogAppEvent.size(), 1u);

    std::vector<std::pair<std::string, Vorn::AnalyserMgr::ParamMap>> seen;
    analyser->onLogAppEvent.subscribe(
        [&](const std::string& name, std::optional<float>, const Vorn::AnalyserMgr::ParamMap* map) {
            // Copies the map so it can be inspected after the call, and turns a null map into an
            // empty one.
            seen.emplace_back(name, map ? *map : Vorn::AnalyserMgr::ParamMap{});
        });
    analyser->LogAppEvent(std::string(Vorn::AnalyserMgr::Event::Rated));
    EXPECT_TRUE(seen.empty());
    // The event is still logged while the path is closed, but marked as not sent.
    EXPECT_EQ(events("analytics", "fb_mobile_rate").at(0)["sent"], false);

    analyser->isInited = true;
    analyser->LogAppEvent("fb_mobile_level_end", std::nullopt,
                          {{"fb_lvl_level", 4}, {"fb_success", true}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::get<int>(seen[0].second.at("fb_lvl_level")), 4);
    // Every parameter starts with a line break, including the first, and a bool is written as
    // True.
    EXPECT_EQ(*analyser->builder, "\nfb_lvl_level  :  4\nfb_success  :  True");

    // Key "a" occurs twice, and the call throws before any subscriber is told.
    EXPECT_THROW(analyser->LogAppEvent("x", std::nullopt, {{"a", 1}, {"a", 2}}),
                 engine::DuplicateKey);
    EXPECT_EQ(seen.size(), 1u) << "a refused call raises nothing";

    facebook->Dispose();
    // Down from 2 to 1: Dispose removes the manager's own handler and leaves the test's.
    EXPECT_EQ(analyser->onLogAppEvent.size(), 1u);
    EXPECT_EQ(analyser->onInit.size(), 0u);
}

}  // namespace
