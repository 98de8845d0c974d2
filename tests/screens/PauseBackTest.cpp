// Pausing and going back, on the real game booted headless: the pause control,
// the back key and leaving the window pause a level, and a paused level stands
// still as a whole (balls, gates, the win timers) until it is resumed; back
// closes or leaves every screen in turn and asks before quitting; the fail
// screen's retry and home end its countdown at once. Only taps, keys and the
// window's own lifecycle drive it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "ScreensFixture.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Barrier.h"
#include "gameplay/CatchLesson.h"
#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "gameplay/ObjectPoolMgr.h"
#include "gameplay/PaddleController.h"
#include "screens/LevelFlow.h"
#include "ui/WindowNames.h"

namespace {

constexpr const char* kHome = WindowNames::kHome;
constexpr const char* kLevels = WindowNames::kLevelSelect;
constexpr const char* kHud = WindowNames::kGame;
constexpr const char* kWin = WindowNames::kWin;
constexpr const char* kFail = WindowNames::kFail;
constexpr const char* kPause = WindowNames::kPause;
constexpr const char* kQuit = WindowNames::kQuit;
constexpr const char* kSettings = WindowNames::kSetting;
constexpr const char* kPopup = "弹窗";

class PauseBackTest : public ScreensTest {
  protected:
    // A key pressed for one frame, then time for the windows' fades.
    void key(int code) {
        engine::Input::pushKey(code);
        frames(20);
    }
    void back() { key(SDLK_ESCAPE); }
    // The home screen's tap, into a level that plays.
    void play() {
        tap(kHome, "Background");
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    }
    // The player's shot: a drag from the launcher upwards and to the right, released.
    void shoot() {
        const engine::Vec3 at = mgr().BallCntroller()->gameObject().position();
        const engine::Vec2 from = engine::Camera::main()->worldToWindow(at);
        drag(from, from + engine::Vec2{120, -300});
        ASSERT_TRUE(mgr().Session().IsFire);
    }
    void lose() {
        mgr().BallCntroller()->CurBallNum(0);
        mgr().BallCntroller()->CurFireTimes(0);
        ASSERT_TRUE(runUntil([&] { return showing(kFail); }, 60)) << "no fail window";
    }
    void revealAll() {
        for (auto* r : mgr().allNodes) r->setEnabled(true);
    }
    engine::GameObject* dropGate(engine::Vec3 at) {
        engine::GameObject* gate = mgr().ObjectPoolMgr()->GetObject(PoolType::Barrier);
        gate->getComponent<Barrier>()->SetBarrierInfo(2);
        gate->setPosition(at);
        return gate;
    }
    engine::Rect rectOf(const std::string& w, const std::string& path) const {
        return find(w, path)->getComponent<engine::RectTransform>()->screenRect();
    }
};

TEST_F(PauseBackTest, APausedLevelHoldsItsBallsAndGatesUntilResumed) {
    boot();
    CatchLesson::MarkLearnt();  // the first shot's slow motion would set its own time scale
    play();
    shoot();
    frames(10);
    ASSERT_FALSE(mgr().ObjectPoolMgr()->ActiveObjects(PoolType::Ball).empty());
    engine::GameObject* ball = mgr().ObjectPoolMgr()->ActiveObjects(PoolType::Ball)[0].get();
    engine::GameObject* gate = dropGate({-1.5f, 3, 0});
    frames(2);

    tap(kHud, "SafeArea/TopBar/Pause");
    ASSERT_TRUE(showing(kPause));
    EXPECT_EQ(mgr().CurrentState(), GameState::GamePause);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const engine::Vec3 ballAt = ball->position(), gateAt = gate->position();
    seconds(10);
    EXPECT_EQ(ball->position(), ballAt);
    EXPECT_EQ(gate->position(), gateAt);
    EXPECT_FALSE(showing(kFail));
    // A drag over the card neither aims nor moves the launcher.
    const engine::Vec3 launcherAt = mgr().BallCntroller()->gameObject().position();
    drag({100, 700}, {400, 700});
    EXPECT_EQ(mgr().BallCntroller()->gameObject().position(), launcherAt);

    tap(kPause, "Panel/Resume");
    EXPECT_FALSE(showing(kPause));
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_NE(ball->position(), ballAt) << "play goes on where it stopped";
    EXPECT_LT(gate->position().y, gateAt.y);
    EXPECT_EQ(events("level", "pause").size(), 1u);
    EXPECT_EQ(events("level", "resume").size(), 1u);
}

TEST_F(PauseBackTest, APauseDuringTheWinCelebrationHoldsItsTimers) {
    boot();
    play();
    revealAll();
    frames(2);
    ASSERT_EQ(mgr().CurrentState(), GameState::GameOver);
    back();
    ASSERT_TRUE(showing(kPause));
    seconds(10);
    EXPECT_FALSE(showing(kWin));
    EXPECT_TRUE(events("sound", "WinAudio").empty());
    back();  // back on the pause card resumes
    EXPECT_FALSE(showing(kPause));
    EXPECT_EQ(mgr().CurrentState(), GameState::GameOver);
    EXPECT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 4 + 30))
        << "the celebration runs its remaining four seconds";
}

TEST_F(PauseBackTest, LeavingTheWindowPausesTheLevelAndTheCardWaitsForTheReturn) {
    boot();
    play();
    shoot();
    app->engine().setApplicationPaused(true);  // minimised, hidden or out of focus
    frames(60 * 5);
    app->engine().setApplicationPaused(false);
    frames(30);
    EXPECT_TRUE(showing(kPause)) << "the card is there when the player returns";
    EXPECT_TRUE(mgr().LevelPaused());
    back();
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);

    // On the fail screen there is no level to pause: its countdown stands while the
    // game is away and goes on when it returns.
    lose();
    seconds(2.5);
    ASSERT_EQ(textOf(kFail, "Panel/Countdown/Time"), "6");
    app->engine().setApplicationPaused(true);
    seconds(5);
    EXPECT_EQ(textOf(kFail, "Panel/Countdown/Time"), "6");
    app->engine().setApplicationPaused(false);
    EXPECT_FALSE(showing(kPause));
    seconds(1.1);
    EXPECT_EQ(textOf(kFail, "Panel/Countdown/Time"), "5");
}

TEST_F(PauseBackTest, BackGoesBackOnEveryScreen) {
    boot();
    // Home: asks before quitting; back again stays.
    back();
    ASSERT_TRUE(showing(kQuit));
    key(SDLK_AC_BACK);  // a phone's back button
    EXPECT_FALSE(showing(kQuit));
    EXPECT_TRUE(showing(kHome));

    // Level select: back goes home.
    tap(kHome, "SafeArea/Bottom/LevelsButton");
    ASSERT_TRUE(showing(kLevels));
    back();
    EXPECT_FALSE(showing(kLevels));
    EXPECT_TRUE(showing(kHome));

    // The top pop-up first, then the settings under it.
    tap(kHome, "SafeArea/Bottom/SettingsButton");
    tap(kSettings, "Panel/About");
    ASSERT_TRUE(showing(kPopup));
    back();
    EXPECT_FALSE(showing(kPopup));
    EXPECT_TRUE(showing(kSettings));
    back();
    EXPECT_FALSE(showing(kSettings));
    EXPECT_TRUE(showing(kHome));
    EXPECT_FALSE(showing(kQuit));

    // In a level: back pauses, and back on the card resumes.
    play();
    back();
    EXPECT_TRUE(showing(kPause));
    EXPECT_TRUE(mgr().LevelPaused());
    back();
    EXPECT_FALSE(showing(kPause));
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);

    // The fail screen: back goes home, as its home control does.
    lose();
    back();
    EXPECT_TRUE(showing(kHome));
    EXPECT_FALSE(showing(kFail));
    EXPECT_EQ(heard(MessageType::ReturnLobby), 2) << "the level select's and the fail screen's";

    // The win screen: back goes on, as its continue control does.
    play();
    revealAll();
    ASSERT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 5 + 30));
    back();
    EXPECT_FALSE(showing(kWin));
    EXPECT_TRUE(showing(kHud));
    EXPECT_EQ(mgr().CurrentLevel(), 2);

    // And from home, quitting: the question, then its quit control.
    tap(kHud, "SafeArea/TopBar/Home");
    back();
    tap(kQuit, "Panel/Quit");
    EXPECT_TRUE(app->engine().quitRequested());
    EXPECT_EQ(events("app", "quit").size(), 1u);
    EXPECT_EQ(events("input", "back").size(), 10u);
}

TEST_F(PauseBackTest, ThePauseCardRestartsOrLeavesTheLevel) {
    boot();
    play();
    shoot();
    back();
    tap(kPause, "Panel/Restart");
    EXPECT_FALSE(showing(kPause));
    EXPECT_EQ(heard(MessageType::GameReset), 1);
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(mgr().Session().IsFire) << "a fresh shot";
    EXPECT_EQ(mgr().CurrentLevel(), 1);

    back();
    tap(kPause, "Panel/Home");
    EXPECT_FALSE(showing(kPause));
    EXPECT_FALSE(showing(kHud));
    EXPECT_TRUE(showing(kHome));
    EXPECT_EQ(mgr().CurrentState(), GameState::HomePage);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PauseBackTest, RetryAndHomeEndTheFailCountdownAtOnce) {
    boot();
    LevelFlow::OpenLevel(2);
    frames(20);
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    lose();
    // No video to offer on a desktop: the card closes up over the continue row, and
    // retry and home sit right under the countdown.
    EXPECT_FALSE(find(kFail, "Panel/ContinueButton")->activeSelf());
    EXPECT_FLOAT_EQ(find(kFail, "Panel")->getComponent<engine::RectTransform>()->sizeDelta.y, 720);
    const engine::Rect count = rectOf(kFail, "Panel/Countdown");
    for (const char* control : {"Panel/Retry", "Panel/Home"}) {
        const engine::Rect r = rectOf(kFail, control);
        const float gap = count.y - (r.y + r.height);  // screen y grows upwards
        EXPECT_GT(gap, 0) << control;
        EXPECT_LT(gap, 0.05f * static_cast<float>(engine::Screen::height())) << control;
    }

    seconds(2);
    tap(kFail, "Panel/Retry");
    EXPECT_EQ(heard(MessageType::GameReset), 1);
    EXPECT_FALSE(showing(kFail));
    EXPECT_TRUE(showing(kHud));
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    EXPECT_EQ(mgr().CurrentLevel(), 2) << "the lost level, again";
    seconds(9);
    EXPECT_EQ(heard(MessageType::GameFail), 0) << "the countdown ended with the retry";
    EXPECT_FALSE(showing(kHome));

    lose();
    tap(kFail, "Panel/Home");
    EXPECT_TRUE(showing(kHome));
    EXPECT_FALSE(showing(kFail));
    seconds(9);
    EXPECT_EQ(heard(MessageType::GameFail), 0);
}

}  // namespace
