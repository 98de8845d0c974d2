// What a first-time player meets, on the real game booted headless: the hints
// of the first levels (each until its step is done once, remembered in the
// settings, skippable), the level the home screen's tap starts, a tap on a
// locked level, and a restart or a return home during the win celebration.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ScreensFixture.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/CatchLesson.h"
#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "gameplay/PaddleController.h"
#include "screens/LevelFlow.h"
#include "screens/LevelItem.h"
#include "screens/PlayHints.h"
#include "ui/WindowNames.h"

namespace {

// Each test boots the game afresh and drives it through taps, raw pointer events or direct calls,
// then checks what the player sees, the saved settings and the logged events. Wins are brought
// about by enabling the level's node renderers instead of playing the level out. The state reaches
// Playing or GameOver only some frames after the action that causes it, so tests wait for it with
// runUntil. Settings and the event log carry over within a boot, so the expected counts depend on
// the order of steps in a test.
constexpr const char* kHome = WindowNames::kHome;
constexpr const char* kLevels = WindowNames::kLevelSelect;
constexpr const char* kHud = WindowNames::kGame;
constexpr const char* kWin = WindowNames::kWin;

class FirstPlayTest : public ScreensTest {
  protected:
    void play() {
        tap(kHome, "Background");
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
        frames(2);
    }
    // Turns the launcher's world position into window pixels, the space pointer events use, so a
    // drag can begin on the launcher at whatever place the level puts it.
    engine::Vec2 launcherPixel() const {
        return engine::Camera::main()->worldToWindow(
            mgr().BallCntroller()->gameObject().position());
    }
    // Reads the hint's own active flag, not whether its parents are shown.
    bool hintShown() const { return find(kHud, "SafeArea/Hint")->activeSelf(); }
    std::string hintText() const { return textOf(kHud, "SafeArea/Hint/HintText"); }
    // A missing key reads as 0, the same as a step not done yet, so deleting a key brings the step
    // back.
    static int stored(const char* key) { return engine::Settings::instance().getInt(key, 0); }
    // Pages hold twenty levels, and the integer division picks the page: level 20 gives 19 / 20 +
    // 1 = Page1, level 21 gives 20 / 20 + 1 = Page2.
    engine::GameObject* levelButton(int lv) const {
        return find(kLevels, "Scroll View/Content/Page" + std::to_string((lv - 1) / 20 + 1) +
                                 "/Level" + std::to_string(lv));
    }
};

TEST_F(FirstPlayTest, EachHintShowsUntilItsStepIsDoneOnce) {
    struct Case {
        const char* lang;
        const char* aim;
        const char* fire;
        const char* move;
        const char* moveFirst;
    };
    for (const Case& c :
         {Case{"en", "Drag to aim", "Release to fire", "Drag the launcher to catch balls and gates",
               "Once it flies, drag sideways to catch the ball"},
          Case{"cn", "按住屏幕拖动来瞄准", "松手发射", "左右拖动发射台，接住小球和倍数门",
               "发射后左右拖动发射台，接住落下的小球"}}) {
        SCOPED_TRACE(c.lang);
        boot(c.lang);
        play();
        ASSERT_TRUE(hintShown());
        EXPECT_EQ(hintText(), c.aim);

        // Aiming: the hint says how to fire; the aim counts as done.
        const engine::Vec2 from = launcherPixel();
        engine::Input::push({engine::PointerEvent::Type::Down, from});
        frames(1);
        for (float step : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) {
            engine::Input::push(
                {engine::PointerEvent::Type::Move, from + engine::Vec2{20 * step, -50 * step}});
            frames(1);
        }
        frames(2);
        EXPECT_EQ(hintText(), c.fire);
        EXPECT_EQ(stored(PlayHints::kAimKey), 1);
        EXPECT_EQ(stored(PlayHints::kFireKey), 0);

        // Fired: the hint says to move the launcher.
        engine::Input::push({engine::PointerEvent::Type::Up, from + engine::Vec2{120, -300}});
        frames(3);
        ASSERT_TRUE(mgr().Session().IsFire);
        EXPECT_EQ(hintText(), c.move);
        EXPECT_EQ(stored(PlayHints::kFireKey), 1);

        // The launcher dragged: no hint any more.
        drag({270, 800}, {120, 800});
        frames(2);
        EXPECT_FALSE(hintShown());
        EXPECT_EQ(stored(PlayHints::kMoveKey), 1);

        // Done once is done: a replay shows none of those hints, only, until a ball
        // has once been caught, how to catch it once the shot is fired.
        tap(kHud, "SafeArea/TopBar/Restart");
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
        frames(5);
        EXPECT_EQ(hintText(), c.moveFirst);
        EXPECT_EQ(events("hint", "done").size(), 3u);
        CatchLesson::MarkLearnt();
        frames(2);
        EXPECT_FALSE(hintShown());
    }
}

TEST_F(FirstPlayTest, TheFirstReturningBallComesDownSlowlyUntilOneIsCaught) {
    struct Case {
        const char* lang;
        const char* catchIt;
    };
    for (const Case& c : {Case{"en", "Catch it! Slide the launcher under the ball"},
                          Case{"cn", "接住它！把发射台移到小球下方"}}) {
        SCOPED_TRACE(c.lang);
        boot(c.lang);
        play();
        engine::GameObject* arrows = mgr().BallCntroller()->gameObject().find("MoveArrows");
        ASSERT_NE(arrows, nullptr);
        EXPECT_TRUE(arrows->activeSelf()) << "the shot waits with the launcher's arrows";

        // Straight up and back: the launcher stays put, the ball comes down beside it.
        auto& launcher = mgr().BallCntroller()->gameObject();
        launcher.setPosition({2.2f, launcher.position().y, 0});
        mgr().Session().Fire({0.05f, 1});
        frames(1);
        EXPECT_FALSE(arrows->activeSelf()) << "no arrows while the ball flies up";
        ASSERT_TRUE(runUntil([&] { return engine::Time::timeScale() < 1; }, 60 * 6));
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), CatchLesson::kSlowScale);
        frames(1);
        EXPECT_EQ(hintText(), c.catchIt);
        EXPECT_TRUE(arrows->activeSelf());
        // A pause holds it; the resume gives the slow motion back.
        mgr().PauseLevel();
        frames(30);
        mgr().ResumeLevel();
        frames(1);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), CatchLesson::kSlowScale);
        // Missed: normal speed as soon as it is past the launcher, and the lesson goes on.
        engine::GameObject* missed = mgr().BallCntroller()->OrginalBall.get();
        const float lineY = launcher.position().y;
        ASSERT_TRUE(runUntil([&] { return missed->position().y < lineY - 0.35f; }, 60 * 5));
        frames(1);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(CatchLesson::Learnt());
        EXPECT_EQ(events("hint", "slowMotion").size(), 1u);

        // The next shot (a retry) slows its first returning ball again; caught now.
        ASSERT_TRUE(runUntil([&] { return showing(WindowNames::kFail); }, 60 * 3));
        tap(WindowNames::kFail, "Panel/Retry");
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
        frames(2);
        mgr().Session().Fire({0.05f, 1});
        ASSERT_TRUE(runUntil([&] { return engine::Time::timeScale() < 1; }, 60 * 6));
        engine::GameObject* ball = mgr().BallCntroller()->OrginalBall.get();
        launcher.setPosition({ball->position().x, launcher.position().y, 0});
        ASSERT_TRUE(runUntil([&] { return CatchLesson::Learnt(); }, 60 * 5));
        frames(1);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(arrows->activeSelf());
        EXPECT_EQ(engine::Settings::instance().getInt(CatchLesson::kLearntKey, 0), 1);

        // Never again: the next return is at normal speed.
        const size_t slowed = events("hint", "slowMotion").size();
        seconds(6);
        EXPECT_EQ(events("hint", "slowMotion").size(), slowed);
    }
}

TEST_F(FirstPlayTest, TheHintsCanBeSkippedAndKeepToTheFirstLevels) {
    boot();
    play();
    ASSERT_TRUE(hintShown());
    tap(kHud, "SafeArea/Hint/Close");
    EXPECT_FALSE(hintShown());
    for (const char* key :
         {PlayHints::kAimKey, PlayHints::kFireKey, PlayHints::kMoveKey, CatchLesson::kLearntKey})
        EXPECT_EQ(stored(key), 1) << key;
    EXPECT_FALSE(mgr().Session().IsFire) << "the close control is no shot";

    // Past the first levels a new player is shown nothing either.
    for (const char* key : {PlayHints::kAimKey, PlayHints::kFireKey, PlayHints::kMoveKey})
        engine::Settings::instance().deleteKey(key);
    LevelFlow::OpenLevel(PlayHints::kHintLevels + 1);
    frames(20);
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    frames(5);
    EXPECT_FALSE(hintShown());
}

TEST_F(FirstPlayTest, TheHomeScreenNamesTheLevelItsTapStarts) {
    struct Case {
        const char* lang;
        const char* first;
        const char* next;
    };
    for (const Case& c : {Case{"en", "Level 1", "Level 2"}, Case{"cn", "第 1 关", "第 2 关"}}) {
        SCOPED_TRACE(c.lang);
        boot(c.lang);
        EXPECT_EQ(textOf(kHome, "SafeArea/LevelText"), c.first);
        play();
        EXPECT_EQ(textOf(kHud, "SafeArea/TopBar/LevelPill/LevelText"), c.first)
            << "the bar names the level as the home screen does";
        for (auto* r : mgr().allNodes) r->setEnabled(true);
        ASSERT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 5 + 30));
        ui()->Close(kWin, false);
        ui()->CreateMain(kHome);
        frames(20);
        EXPECT_EQ(textOf(kHome, "SafeArea/LevelText"), c.next);
        tap(kHome, "Background");
        EXPECT_EQ(mgr().CurrentLevel(), 2) << "the level named is the level started";
        EXPECT_EQ(textOf(kHud, "SafeArea/TopBar/LevelPill/LevelText"), c.next);
    }
}

TEST_F(FirstPlayTest, ATapOnALockedLevelShakesItAndSoundsLocked) {
    boot();
    tap(kHome, "SafeArea/Bottom/LevelsButton");
    engine::GameObject* locked = levelButton(5);
    auto* rect = locked->getComponent<engine::RectTransform>();
    // A copy taken before the first tap, since that tap already starts a shake.
    const engine::Vec2 rest = rect->anchoredPosition;
    tap(kLevels, "Scroll View/Content/Page1/Level5");
    EXPECT_TRUE(showing(kLevels)) << "a locked level does not start";
    EXPECT_EQ(heard(MessageType::GameStart), 0);
    EXPECT_EQ(events("sound", "LockedAudio").size(), 1u);
    ASSERT_EQ(events("level", "locked").size(), 1u);
    EXPECT_EQ(events("level", "locked")[0]["level"], 5);

    // The shake: away from its place and back, within its time.
    auto* item = locked->getComponent<LevelItem>();
    // Called directly so that the sampling begins with the shake's first frame. It also plays the
    // sound a second time, which the last check counts.
    item->Locked();
    float farthest = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        farthest = std::max(farthest, std::fabs(rect->anchoredPosition.x - rest.x));
    }
    // The offset is sampled once a frame and can miss the peak, so a third of the amplitude is
    // proof enough of movement.
    EXPECT_GT(farthest, LevelItem::kShakeAmplitude / 3);
    EXPECT_FALSE(item->Shaking());
    // An exact comparison: the shake has to put the button back on its place, not just near it, or
    // repeated taps would make it drift.
    EXPECT_EQ(rect->anchoredPosition, rest);

    // An open level still just starts.
    tap(kLevels, "Scroll View/Content/Page1/Level1");
    EXPECT_TRUE(showing(kHud));
    EXPECT_EQ(events("sound", "LockedAudio").size(), 2u);
}

TEST_F(FirstPlayTest, RestartDuringTheWinCelebrationReplaysTheLevelJustWon) {
    boot();
    play();
    for (auto* r : mgr().allNodes) r->setEnabled(true);
    // Both halves of the celebration: before the win is recorded and after.
    for (int wait : {10, 90}) {
        SCOPED_TRACE(wait);
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::GameOver; }, 5));
        frames(wait);
        tap(kHud, "SafeArea/TopBar/Restart");
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
        EXPECT_EQ(mgr().CurrentLevel(), 1) << "the level just won, not the next";
        EXPECT_EQ(textOf(kHud, "SafeArea/TopBar/LevelPill/LevelText"), "Level 1");
        // The saved level is already 2 while the replay runs level 1. The default of -1 would show
        // up a key that was never written.
        EXPECT_EQ(engine::Settings::instance().getInt("Level", -1), 2) << "the win counts";
        // Still one after the second pass, so winning the same level again reports no second
        // finish.
        EXPECT_EQ(events("analytics", "FinishLevel").size(), 1u);
        // Gives any timer left from the interrupted celebration time to fire, so the checks below
        // would see its window or sound.
        seconds(5);
        EXPECT_FALSE(showing(kWin)) << "no win screen over the replay";
        EXPECT_TRUE(events("sound", "WinAudio").empty());
        EXPECT_FALSE(mgr().Effect->gameObject().activeSelf());
        for (auto* r : mgr().allNodes) r->setEnabled(true);
    }

    // Home during the celebration keeps the win too, and no effects follow it home.
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::GameOver; }, 5));
    frames(10);
    tap(kHud, "SafeArea/TopBar/Home");
    seconds(2);
    EXPECT_TRUE(showing(kHome));
    EXPECT_FALSE(mgr().Effect->gameObject().activeSelf());
    EXPECT_EQ(textOf(kHome, "SafeArea/LevelText"), "Level 2");
}

}  // namespace
