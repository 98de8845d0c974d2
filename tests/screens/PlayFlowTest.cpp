// Whole rounds of the real game, booted headless from the first scene: a level
// won by the built-in player up to the next level, and a level lost by a real
// shot that misses the launcher, down to the home window again. Only taps and
// drags on the real windows and playfield drive it.

#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "app/GameApp.h"
#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Game.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/CatchLesson.h"
#include "gameplay/Controller.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameMgr.h"
#include "gameplay/PaddleController.h"
#include "services/ConfigMgr.h"
#include "services/ConfigTableLoader.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"
#include "ui/WindowNames.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHome = WindowNames::kHome;
constexpr const char* kHud = WindowNames::kGame;
constexpr const char* kWin = WindowNames::kWin;
constexpr const char* kFail = WindowNames::kFail;

class PlayFlowTest : public ScreensTest {
  protected:
    // Seed 3 is also the built-in player's seed: it wins level 1 at the first go.
    void boot(bool autoplay) { ScreensTest::boot("en", "desktop", {}, autoplay, 3); }
    static engine::Vec2 toWindow(engine::Vec3 world) {
        return engine::Camera::main()->worldToWindow(world);
    }
    // The notifications the event log recorded for one window, in order.
    std::vector<std::string> notifications(const std::string& name) const {
        std::vector<std::string> out;
        for (auto& line : engine::EventLog::captured()) {
            auto j = nlohmann::json::parse(line);
            if (j["kind"] == "window" && j["name"] == name)
                out.push_back(j.value("notification", std::string()));
        }
        return out;
    }
    // The event log as the file on disk holds it now.
    std::vector<std::string> logFile() const {
        std::vector<std::string> out;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static bool contains(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
};

TEST_F(PlayFlowTest, BuiltInPlayerWinsLevelOneAndContinueStartsLevelTwo) {
    boot(/*autoplay=*/true);
    ASSERT_TRUE(showing(kHome));
    EXPECT_EQ(engine::Settings::instance().getInt("Level", -1), -1) << "a fresh profile";

    tap(kHome, "Background");
    ASSERT_TRUE(showing(kHud));
    EXPECT_FALSE(showing(kHome));
    EXPECT_EQ(textOf(kHud, "SafeArea/TopBar/LevelPill/LevelText"), "Level 1");
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    EXPECT_EQ(mgr().CurrentLevel(), 1);

    ASSERT_TRUE(runUntil([&] { return mgr().guoguan; }, 6000)) << "level 1 not won";
    EXPECT_FALSE(events("message", "Fire").empty()) << "the player shot through pointer input";
    // From here the test presses the buttons: the built-in player would press continue itself.
    engine::GameObject* player = engine::World::current().find("AutoPlayer");
    ASSERT_NE(player, nullptr);
    player->setActive(false);

    ASSERT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 5)) << "no win window";
    EXPECT_FALSE(showing(kHud));
    EXPECT_EQ(engine::Settings::instance().getInt("Level", -1), 2);
    EXPECT_EQ(events("analytics", "FinishLevel").size(), 1u);
    EXPECT_TRUE(events("analytics", "LevelFail").empty());
    frames(45);  // as long as a person takes to read it
    EXPECT_TRUE(showing(kWin));
    EXPECT_TRUE(contains(notifications(kWin), "showed"));

    tap(kWin, "Panel/ContinueButton");
    ASSERT_TRUE(runUntil([&] { return showing(kHud) && !showing(kWin); }, 60));
    EXPECT_EQ(textOf(kHud, "SafeArea/TopBar/LevelPill/LevelText"), "Level 2");
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    EXPECT_EQ(mgr().CurrentLevel(), 2);
    EXPECT_FALSE(mgr().guoguan);
    EXPECT_EQ(mgr().BallCntroller()->CurFireTimes(), 1) << "a fresh shot for the new level";
    auto started = events("analytics", "StartLevel");
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back()["level"], 2);
    EXPECT_EQ(engine::Settings::instance().getInt("Level", -1), 2)
        << "starting a level does not move the progress";
    EXPECT_TRUE(contains(notifications(kWin), "closed"));
}

TEST_F(PlayFlowTest, AMissedBallLosesTheLevelAndTheFailCountdownGoesHome) {
    boot(/*autoplay=*/false);
    tap(kHome, "Background");
    ASSERT_TRUE(showing(kHud));
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    Controller& launcher = *mgr().BallCntroller();
    ASSERT_EQ(launcher.CurFireTimes(), 1);

    // Aim steeply to the right and fire the level's one shot.
    engine::Vec3 from = mgr().lineRender.get()->position();
    engine::Vec2 aimFrom = toWindow(from);
    engine::Vec2 aimTo = toWindow(from + engine::Vec3{1.0f, 3.0f, 0});
    drag(aimFrom, aimTo);
    ASSERT_TRUE(mgr().Session().IsFire);
    EXPECT_EQ(launcher.CurFireTimes(), 0);
    const auto fired = events("message", "Fire");
    ASSERT_EQ(fired.size(), 1u);
    // The log carries the shot's direction: up and to the right, as dragged (1, 3).
    const nlohmann::json shot = fired[0]["args"][0];
    ASSERT_TRUE(shot.is_array()) << fired[0].dump();
    EXPECT_NEAR(shot[0].get<double>(), 1.0 / std::sqrt(10.0), 0.01);
    EXPECT_NEAR(shot[1].get<double>(), 3.0 / std::sqrt(10.0), 0.01);

    // Then drag the launcher against the right wall and hold it there, out of the way.
    engine::Vec2 grip = toWindow(launcher.gameObject().position());
    drag(grip, {static_cast<float>(engine::Screen::width()) - 8.0f, grip.y}, 8, /*hold=*/true);
    const float parkedX = launcher.gameObject().position().x;
    EXPECT_GT(parkedX, 0.0f);

    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::GameOver; }, 60 * 60))
        << "the ball never left; launcher at " << launcher.gameObject().position().x;
    engine::Input::push({engine::PointerEvent::Type::Up,
                         {static_cast<float>(engine::Screen::width()) - 8.0f, grip.y}});
    EXPECT_FALSE(mgr().guoguan) << "a loss, not a win";
    EXPECT_EQ(events("analytics", "LevelFail").size(), 1u);
    EXPECT_FALSE(events("sound", "FailAudio").empty());
    EXPECT_EQ(events("haptic", "Failure").size(), 1u) << "a loss is felt as well as heard";
    // The log file holds every line up to now while the game still runs.
    EXPECT_EQ(logFile(), engine::EventLog::captured());

    ASSERT_TRUE(runUntil([&] { return showing(kFail); }, 60));
    EXPECT_FALSE(showing(kHud));
    EXPECT_EQ(textOf(kFail, "Panel/Countdown/Time"), "8");

    // Nobody touches anything: the countdown runs out and the home window comes back.
    ASSERT_TRUE(runUntil([&] { return showing(kHome); }, 60 * 10)) << "never back home";
    EXPECT_EQ(textOf(kFail, "Panel/Countdown/Time"), "0");
    EXPECT_FALSE(showing(kFail));
    EXPECT_EQ(events("analytics", "FailNotAd").size(), 1u);
    EXPECT_TRUE(events("analytics", "FinishLevel").empty());
    EXPECT_EQ(engine::Settings::instance().getInt("Level", 1), 1)
        << "a lost level keeps the progress";
    frames(60 * 2);
    EXPECT_TRUE(showing(kHome));
    EXPECT_FALSE(showing(kHud));
    EXPECT_EQ(events("analytics", "FailNotAd").size(), 1u) << "once";
    auto fail = notifications(kFail);
    EXPECT_TRUE(contains(fail, "showed"));
    EXPECT_TRUE(contains(fail, "closed"));

    // And the next tap plays the same level again from its start.
    tap(kHome, "Background");
    ASSERT_TRUE(showing(kHud));
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    EXPECT_EQ(mgr().CurrentLevel(), 1);
    EXPECT_EQ(textOf(kHud, "SafeArea/TopBar/LevelPill/LevelText"), "Level 1");
    EXPECT_EQ(textOf(kHud, "SafeArea/Progress/Percent"), "0%");
    EXPECT_EQ(launcher.CurFireTimes(), 1);
    EXPECT_FALSE(mgr().Session().IsFire);
}

}  // namespace

namespace {

TEST_F(PlayFlowTest, TheBarOffersFastForwardOnceTheBallsHaveBeenInPlayAWhile) {
    boot(false);
    CatchLesson::MarkLearnt();  // no slow motion of a first catch in the way
    // Every piece a group of its own: a level that does not end while the bar is tried.
    auto* configs = Game::GetMgr<Vorn::ConfigMgr>();
    auto table = Vorn::ConfigTableLoader::Read(
        R"({"configType": "BeatLevelConfig", "configs": [{"Id": 1, "levelname": 1, "level": 1,
            "group": 1204, "pro": 0}]})",
        "test", "BeatLevelConfig");
    configs->allConfig.erase(std::string(table->ConfigType()));
    configs->AddConfig(table);
    tap(kHome, "Background");
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    engine::GameObject* button = find(kHud, "SafeArea/FastForward");
    engine::GameObject* lit = find(kHud, "SafeArea/FastForward/On");
    EXPECT_FALSE(button->activeSelf()) << "nothing to wait for before the shot";
    mgr().BallCntroller()->LaunchBalls(40);
    // (The level's own steps count the time; here the shot is taken as just short of
    // eight seconds old, then as eight.)
    mgr().Session().shotSteps = 398;
    frames(1);
    EXPECT_FALSE(button->activeSelf());
    mgr().Session().shotSteps = 400;
    frames(1);
    ASSERT_TRUE(button->activeSelf());
    EXPECT_FALSE(lit->activeSelf());
    tap(kHud, "SafeArea/FastForward");
    EXPECT_TRUE(lit->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
    tap(kHud, "SafeArea/FastForward");
    EXPECT_FALSE(lit->activeSelf()) << "pressed again: normal speed";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(button->activeSelf()) << "still offered for the rest of the shot";
    tap(kHud, "SafeArea/FastForward");
    // Over with the level.
    for (auto* r : mgr().allNodes) r->setEnabled(true);
    frames(2);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
