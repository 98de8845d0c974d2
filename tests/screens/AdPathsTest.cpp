// The screens' rewarded and interstitial ad paths on the simulated phone, with
// the demo ad network's outcome forced: the fail screen's countdown around a
// continue, the win screen's watch-ad button and continue, the HUD's skip, and
// the level-select buttons. Only the real windows and the real level flow take
// part; taps go through the UI as a player's do.

#include <gtest/gtest.h>

#include <string>

#include "ScreensFixture.h"
#include "engine/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "platform/PlatformServices.h"
#include "screens/LevelFlow.h"
#include "screens/PageView.h"
#include "screens/UIFail.h"
#include "screens/UIGame.h"
#include "screens/UIWin.h"

namespace {

// Windows are looked up by these exact names. The prefixes of kHud and kWin differ (qzt and qtz),
// so they must not be made alike here alone.
constexpr const char* kHome = "主界面";
constexpr const char* kHud = "qzt-游戏中";
constexpr const char* kWin = "qtz-结算界面";
constexpr const char* kFail = "失败界面";

class AdPathsTest : public ScreensTest {
  protected:
    void phone(const char* outcome) {
        boot("en", "phone-sim", outcome);
        seconds(1);  // the demo network's placements load
    }
    // Changes the outcome on the network that is already running. It must follow phone(), as the
    // demo network is dereferenced without a check.
    static void outcome(platform::AdOutcome o) {
        platform::PlatformServices::instance().demoAdNetwork()->setOutcome(o);
    }
    // As a level-select button does; the windows it closes are gone after their fades.
    void openLevel(int level) {
        LevelFlow::OpenLevel(level);
        frames(20);
    }
    size_t analytics(const std::string& name) const {
        size_t n = 0;
        // Counts only the lines written for the AppAnalytics call. Other lines with the same event
        // name, or without a "call" field, add nothing.
        for (auto& e : events("analytics", name)) n += e.value("call", "") == "AppAnalytics";
        return n;
    }
    // Starts the count from zero and replaces any earlier subscription, as coins_ holds a single
    // connection.
    void listenForCoins() {
        coinAnnouncements = 0;
        coins_ = EventCenter::Subscribe(MessageType::MultipleCoin,
                                        CallBack<>::keyed(this, [this] { ++coinAnnouncements; }));
    }
    int coinAnnouncements = 0;
    // Owns the subscription; assigning an empty connection ends it.
    engine::Connection coins_;
    // Plays `level` from the in-game window and reveals the picture: the win window opens.
    void winLevel(int level) {
        openLevel(level);
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
        // Enabling every node's renderer is what a fully revealed picture looks like to the game,
        // so the win follows without a shot being played. A failed ASSERT in this helper leaves
        // only the helper, and the calling test carries on.
        for (auto* r : mgr().allNodes) r->setEnabled(true);
        ASSERT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 5)) << "no win window";
    }
    // Uses up the level's balls and shot and waits for the fail window.
    void loseLevel(int level) {
        openLevel(level);
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
        // The loss needs both counters at zero: no balls left and no shot left to fire. It must
        // wait for the Playing state, which the line above ensures.
        mgr().BallCntroller()->CurBallNum(0);
        mgr().BallCntroller()->CurFireTimes(0);
        ASSERT_TRUE(runUntil([&] { return showing(kFail); }, 60)) << "no fail window";
    }
    // Dereferences the window without a check, so the fail window must have been created before
    // this is called.
    UIFail& fail() const { return *window(kFail)->gameObject().getComponent<UIFail>(); }
    engine::Button& adButton() const {
        return *find(kWin, "Panel/AdButton")->getComponent<engine::Button>();
    }
    size_t adEvents(const std::string& name) const { return events("ad", name).size(); }
    // True if either effect is active; one that is not set is skipped.
    bool winEffectsShowing() const {
        for (auto* fx : {mgr().Effect.get(), mgr().Effect1.get()})
            if (fx && fx->gameObject().activeSelf()) return true;
        return false;
    }
};

TEST_F(AdPathsTest, TheFailCountdownPausesForAnAdAndResumesWhenItFails) {
    phone("fail");
    loseLevel(1);
    ASSERT_TRUE(find(kFail, "Panel/ContinueButton")->activeSelf()) << "a rewarded video is ready";
    // The frame the screen was shown its timer is 0: a press then is ignored.
    UIFail& panel = fail();
    ASSERT_EQ(panel.timer, 0.0f);
    panel.ContinueGame();
    // The ignored press must neither stop the countdown nor ask for an ad.
    EXPECT_TRUE(panel.isStart);
    EXPECT_EQ(adEvents("overlay.shown"), 0u);

    seconds(2.5);
    // 8 - 2.5 leaves 5.5 seconds, shown as 6.
    EXPECT_EQ(textOf(kFail, "Panel/Countdown/Time"), "6");
    tap(kFail, "Panel/ContinueButton");
    EXPECT_EQ(adEvents("overlay.shown"), 1u);
    EXPECT_FALSE(panel.isStart) << "the countdown waits for the ad";
    // Kept as text, so the checks below hold whatever second the ad happened to stop the countdown
    // on.
    const std::string paused = textOf(kFail, "Panel/Countdown/Time");
    seconds(3);
    EXPECT_EQ(textOf(kFail, "Panel/Countdown/Time"), paused);
    // The reward is refused when the ad ends: the countdown goes on from where it stopped.
    ASSERT_TRUE(runUntil([&] { return panel.isStart; }, 60 * 5));
    EXPECT_EQ(textOf(kFail, "Panel/Countdown/Time"), paused);
    EXPECT_EQ(heard(MessageType::ContinueGame), 0);
    seconds(1.1);
    // About 1.1 seconds later the remaining 5.5 has become 4.4, shown as 5, one less than before.
    // Had the countdown run on during the ad, the difference would be larger.
    EXPECT_EQ(std::stoi(textOf(kFail, "Panel/Countdown/Time")), std::stoi(paused) - 1);
    EXPECT_TRUE(showing(kFail));

    // Shown again, the countdown starts over at 8.
    ui()->Close(kFail, false);
    frames(20);
    ui()->CreateMain(kFail);
    frames(3);
    EXPECT_EQ(textOf(kFail, "Panel/Countdown/Time"), "8");
    EXPECT_EQ(panel.allTime, 8.0f);
    EXPECT_TRUE(panel.isStart);
}

TEST_F(AdPathsTest, AWatchedAdOnTheFailScreenContinuesTheLevelWithItsShareShown) {
    phone("close");
    openLevel(1);
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    // One of level 1's four groups revealed before the loss.
    mgr().ShowShape(&mgr().allNodes.front()->gameObject(), {0, 0, 0});
    EXPECT_EQ(textOf(kHud, "SafeArea/Progress/Percent"), "25%");
    // Done by hand instead of through loseLevel(), which would open the level again and could lose
    // the share just revealed.
    mgr().BallCntroller()->CurBallNum(0);
    mgr().BallCntroller()->CurFireTimes(0);
    ASSERT_TRUE(runUntil([&] { return showing(kFail); }, 60)) << "no fail window";
    // With a video to offer the card is full height: the continue control over retry and home.
    EXPECT_FLOAT_EQ(find(kFail, "Panel")->getComponent<engine::RectTransform>()->sizeDelta.y, 900);
    const engine::Rect cont =
        find(kFail, "Panel/ContinueButton")->getComponent<engine::RectTransform>()->screenRect();
    const engine::Rect retry =
        find(kFail, "Panel/Retry")->getComponent<engine::RectTransform>()->screenRect();
    // Screen y grows upwards here: the lower edge of the continue button must lie above the upper
    // edge of retry, and the strict comparison demands a gap.
    EXPECT_GT(cont.y, retry.y + retry.height) << "continue above retry, apart";
    // Lets the timer leave 0, because a press in the very first frame is ignored.
    frames(2);
    tap(kFail, "Panel/ContinueButton");
    ASSERT_TRUE(runUntil([&] { return heard(MessageType::ContinueGame) > 0; }, 60 * 7));
    frames(20);
    EXPECT_FALSE(showing(kFail));
    EXPECT_TRUE(showing(kHud));
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
    // The shots were set to 0 to force the loss, so the 1 can only come from the continue.
    EXPECT_EQ(mgr().BallCntroller()->CurFireTimes(), 1) << "a new shot";
    EXPECT_EQ(textOf(kHud, "SafeArea/Progress/Percent"), "25%") << "the share revealed so far";
}

TEST_F(AdPathsTest, WithNoAdToShowTheFailCountdownGoesOn) {
    phone("noload");
    loseLevel(1);
    EXPECT_FALSE(find(kFail, "Panel/ContinueButton")->activeSelf());
    // With the timer still at 0 the call below would be ignored and no request logged.
    frames(2);
    UIFail& panel = fail();
    ASSERT_GT(panel.timer, 0.0f);
    panel.ContinueGame();  // the hidden button's operation, as a stale tap would reach it
    EXPECT_EQ(adEvents("ShowRewardVideoAd"), 1u);
    EXPECT_TRUE(panel.isStart) << "the load failure resumes the countdown at once";
    // Longer than the full 8 seconds, so the resumed countdown runs out and the failure is
    // announced once.
    seconds(9);
    EXPECT_EQ(heard(MessageType::GameFail), 1);
}

TEST_F(AdPathsTest, TheWinScreensAdButtonHidesTheEffectsAndComesBackOnlyAfterALoadFailure) {
    struct Case {
        const char* outcome;
        size_t adsShown;
        bool buttonBack;  // the button is on again after the request
    };
    // "fail" shows an ad that ends without a reward, and the button stays off; "noload" shows
    // none, and the button comes back at once. Neither announces coins.
    for (const Case& c : {Case{"fail", 1, false}, Case{"noload", 0, true}}) {
        SCOPED_TRACE(c.outcome);
        phone(c.outcome);
        listenForCoins();
        winLevel(1);
        EXPECT_TRUE(adButton().interactable);
        EXPECT_TRUE(winEffectsShowing());
        tap(kWin, "Panel/AdButton");
        EXPECT_EQ(adEvents("ShowRewardVideoAd"), 1u);
        // The effects go off with the request itself, even when no ad follows it.
        EXPECT_FALSE(winEffectsShowing());
        EXPECT_EQ(adEvents("overlay.shown"), c.adsShown);
        EXPECT_EQ(adButton().interactable, c.buttonBack);
        seconds(7);  // a shown ad has ended without a reward by now
        EXPECT_EQ(adButton().interactable, c.buttonBack);
        EXPECT_EQ(coinAnnouncements, 0);

        // Shown again, the button is on.
        ui()->Close(kWin, false);
        frames(20);
        ui()->CreateMain(kWin);
        frames(20);
        EXPECT_TRUE(adButton().interactable);
        // The subscription is dropped and the heard messages forgotten before the app is
        // destroyed, so the next pass boots and counts from nothing.
        coins_ = {};
        heard_.clear();
        app.reset();
    }
}

TEST_F(AdPathsTest, AWatchedAdOnTheWinScreenAnnouncesTheCoinsAndContinueStartsTheNextLevel) {
    phone("close");
    listenForCoins();
    winLevel(1);
    tap(kWin, "Panel/AdButton");
    // Waits for the ad to play out; the coins are announced only when the reward is granted.
    ASSERT_TRUE(runUntil([&] { return coinAnnouncements == 1; }, 60 * 7));
    EXPECT_EQ(textOf(kWin, "Panel/Coins/CoinText"), "0") << "nothing listens to the coins";

    tap(kWin, "Panel/ContinueButton");
    EXPECT_EQ(heard(MessageType::GameStart), 1);
    EXPECT_EQ(analytics("ContinueGame"), 1u);
    EXPECT_EQ(events("analytics", "ContinueGame").front()["description"], "继续游戏");
    EXPECT_TRUE(showing(kHud));
    EXPECT_FALSE(showing(kHome));
    EXPECT_EQ(mgr().CurrentLevel(), 2);
}

TEST_F(AdPathsTest, ContinuePastTheLastLevelGoesHomeAndWrapsToLevelOne) {
    phone("close");
    winLevel(112);
    tap(kWin, "Panel/ContinueButton");
    EXPECT_FALSE(showing(kHome)) << "level 113 is still to play";
    EXPECT_TRUE(showing(kHud));
    EXPECT_EQ(mgr().CurrentLevel(), 113);

    // Gives the windows closed by the continue time to go before the next level is opened.
    frames(30);
    winLevel(113);
    tap(kWin, "Panel/ContinueButton");
    EXPECT_TRUE(showing(kHome));
    EXPECT_EQ(heard(MessageType::GameStart), 2);
    EXPECT_EQ(analytics("ContinueGame"), 2u);
    EXPECT_EQ(mgr().CurrentLevel(), 1);
    // The default of -1 makes a missing key fail the check, so the 1 must really have been stored.
    EXPECT_EQ(engine::Settings::instance().getInt("Level", -1), 1);
}

TEST_F(AdPathsTest, SkipShowsTheWholePictureAndWinsOnlyAfterAWatchedAd) {
    phone("fail");
    openLevel(3);
    ASSERT_TRUE(showing(kHud));
    ASSERT_TRUE(find(kHud, "SafeArea/TopBar/Skip")->activeSelf()) << "a rewarded video is ready";
    // The outcome is still "fail": the ad plays and its reward is refused, so the event is sent
    // although the level goes on.
    tap(kHud, "SafeArea/TopBar/Skip");
    EXPECT_EQ(analytics("SkipGame"), 1u) << "sent at the request";
    seconds(7);
    EXPECT_EQ(heard(MessageType::SkipGame), 0) << "a refused reward skips nothing";
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);

    // Applies to the next ad, without booting the app again.
    outcome(platform::AdOutcome::Close);
    seconds(1);  // reloaded after the last ad
    tap(kHud, "SafeArea/TopBar/Skip");
    ASSERT_TRUE(runUntil([&] { return heard(MessageType::SkipGame) > 0; }, 60 * 7));
    EXPECT_EQ(mgr().CurrentState(), GameState::GameOver);
    EXPECT_TRUE(mgr().CheckGameOver()) << "every group of the picture is shown";
    for (auto* r : mgr().allNodes) ASSERT_TRUE(r->enabled());
    ASSERT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 4));
    // The skip counts as a win, so level 3 leads to level 4.
    EXPECT_EQ(mgr().CurrentLevel(), 4);
    EXPECT_EQ(analytics("SkipGame"), 2u);
}

TEST_F(AdPathsTest, ASkippedLevelShowsItsWholeShareAndOffersNoMoreSkip) {
    phone("close");
    openLevel(3);
    ASSERT_TRUE(runUntil([&] { return find(kHud, "SafeArea/TopBar/Skip")->activeSelf(); }, 10));
    tap(kHud, "SafeArea/TopBar/Skip");
    ASSERT_TRUE(runUntil([&] { return heard(MessageType::SkipGame) > 0; }, 60 * 7));
    frames(2);
    EXPECT_EQ(textOf(kHud, "SafeArea/Progress/Percent"), "100%");
    EXPECT_FALSE(find(kHud, "SafeArea/TopBar/Skip")->activeSelf()) << "nothing left to skip";
    ASSERT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 4));
    EXPECT_EQ(mgr().CurrentLevel(), 4);
}

TEST_F(AdPathsTest, AVideoThatComesBackAfterTheWinSkipsNothing) {
    phone("close");
    openLevel(1);
    ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
    for (auto* r : mgr().allNodes) r->setEnabled(true);
    seconds(2);  // the win is recorded during the celebration
    ASSERT_EQ(engine::Settings::instance().getInt("Level", 0), 2);
    EXPECT_FALSE(find(kHud, "SafeArea/TopBar/Skip")->activeSelf()) << "no skip in a celebration";
    // The skip's video, asked for while the level played, ends now.
    window(kHud)->gameObject().getComponent<UIGame>()->SkipSuccess();
    ASSERT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 4));
    EXPECT_EQ(engine::Settings::instance().getInt("Level", 0), 2) << "level 2 is not skipped";
    EXPECT_EQ(mgr().CurrentLevel(), 2);
}

TEST_F(AdPathsTest, ALevelButtonShowsItsNumberAndStartsItsLevel) {
    boot();
    // The level list has 20 levels to a page, so level 27 sits on Page2.
    auto* label =
        find("选关界面", "Scroll View/Content/Page2/Level27/level")->getComponent<engine::Text>();
    // Emptied first, so the "27" found below can only have been written when the screen opened.
    label->setText("");
    // Progress at level 30 puts level 27 among those already reached, so its button can be used.
    engine::Settings::instance().setInt("Level", 30);
    tap(kHome, "SafeArea/Bottom/LevelsButton");
    EXPECT_EQ(label->text, "27") << "written when the screen opens";

    auto* pager = find("选关界面", "Scroll View")->getComponent<PageView>();
    // Pages are counted from 0 here, so 1 brings Page2 into view for the tap.
    pager->pageTo(1);
    frames(2);
    tap("选关界面", "Scroll View/Content/Page2/Level27");
    EXPECT_TRUE(showing(kHud));
    EXPECT_EQ(analytics("SelectLevel"), 1u);
    // An ASSERT, because back() below must not be called on an empty list.
    ASSERT_FALSE(events("analytics", "StartLevel").empty());
    EXPECT_EQ(events("analytics", "StartLevel").back()["level"], 27);
    frames(2);
    EXPECT_EQ(mgr().CurrentLevel(), 27);
    EXPECT_EQ(textOf(kHud, "SafeArea/TopBar/LevelPill/LevelText"), "Level 27");
}

TEST_F(AdPathsTest, AfterTheLastLevelEveryLevelStaysReached) {
    boot();
    engine::Settings::instance().setInt("Level", 1);
    // With the stored level back at 1, levels from 2 on would look unreached; this flag keeps them
    // open and shown as passed.
    engine::Settings::instance().setInt("AllLevelsFinished", 1);
    tap(kHome, "SafeArea/Bottom/LevelsButton");
    // Finds a tile by level at 20 to a page: level 57 gives (57 - 1) / 20 + 1 = 3, so Page3, and
    // level 113 gives Page6. Subtracting 1 keeps level 20 on Page1.
    auto tile = [&](int lv) {
        return find("选关界面", "Scroll View/Content/Page" + std::to_string((lv - 1) / 20 + 1) +
                                    "/Level" + std::to_string(lv));
    };
    EXPECT_EQ(tile(1)->getComponent<engine::Image>()->spriteName(), "_UI/sprites/level_current");
    for (int lv : {2, 57, 113}) {
        EXPECT_TRUE(tile(lv)->getComponent<engine::Button>()->interactable) << lv;
        EXPECT_EQ(tile(lv)->getComponent<engine::Image>()->spriteName(),
                  "_UI/sprites/level_passed");
    }
    // The last page has a tile for 114, but the levels end at 113, so that tile stays hidden.
    EXPECT_FALSE(tile(114)->activeSelf());
}

}  // namespace
