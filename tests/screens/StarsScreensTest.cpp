// The stars as the player meets them: the win card's stars, headline and why in
// both languages, its offer only where one can be served, its look at the
// finished picture, and the level select's stars per level with their total.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "ScreensFixture.h"
#include "engine/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "gameplay/LevelStars.h"
#include "services/ConfigMgr.h"
#include "services/ConfigTableLoader.h"
#include "ui/WindowNames.h"

namespace {

constexpr const char* kHome = WindowNames::kHome;
constexpr const char* kLevels = WindowNames::kLevelSelect;
constexpr const char* kWin = WindowNames::kWin;

class StarsScreensTest : public ScreensTest {
  protected:
    void parOf(int level, float par) {
        auto* cfg = Game::GetMgr<Vorn::ConfigMgr>();
        auto t = Vorn::ConfigTableLoader::Read(
            R"({"configType": "LevelParConfig", "configs": [{"Id": )" + std::to_string(level) +
                R"(, "par": )" + std::to_string(par) + "}]}",
            "test", "LevelParConfig");
        cfg->allConfig.erase(std::string(t->ConfigType()));
        cfg->AddConfig(t);
    }
    // The home screen's tap into the level, its ball in play for `seconds`, then the
    // whole picture shown: the win card opens.
    void winIn(float seconds) {
        tap(kHome, "Background");
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
        mgr().Session().Fire({0.3f, 0.95f});
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) mgr().Session().Step();
        for (auto* r : mgr().allNodes) r->setEnabled(true);
        ASSERT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 5 + 30));
    }
    int starsLit() const {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += find(kWin, "Panel/Stars/Star" + std::to_string(i) + "/Full")->activeSelf();
        return n;
    }
    bool lineShown(int i) const {
        return find(kWin, "Panel/Why/Line" + std::to_string(i))->activeSelf();
    }
    std::string line(int i) const {
        return textOf(kWin, "Panel/Why/Line" + std::to_string(i) + "/Text");
    }
    bool ticked(int i) const {
        return find(kWin, "Panel/Why/Line" + std::to_string(i) + "/Yes")->activeSelf();
    }
    void key(int code) {
        engine::Input::pushKey(code);
        frames(20);
    }
};

TEST_F(StarsScreensTest, TheWinCardShowsTheStarsEarnedAndWhy) {
    struct Case {
        const char* lang;
        float seconds;
        int stars;
        const char* headline;
        const char* time;
        bool inTime;
    };
    for (const Case& c : {Case{"en", 20, 3, "Amazing!", "Time 0:20, par 0:30", true},
                          Case{"en", 45, 2, "Great!", "Time 0:45, par 0:30", false},
                          Case{"cn", 75, 1, "过关了！", "用时 1:15，标准 0:30", false}}) {
        SCOPED_TRACE(c.seconds);
        boot(c.lang);
        parOf(1, 30);
        winIn(c.seconds);
        EXPECT_EQ(starsLit(), c.stars);
        EXPECT_EQ(textOf(kWin, "Panel/Ribbon/Amazing"), c.headline);
        ASSERT_TRUE(lineShown(0));
        EXPECT_EQ(line(0), c.time);
        EXPECT_EQ(ticked(0), c.inTime);
        EXPECT_FALSE(lineShown(1)) << "no continue, no better best to tell";
        EXPECT_EQ(LevelStars::Best(1), c.stars);
    }

    // A replay that earns fewer says the best stays; the card grows for the line.
    const float oneLine = find(kWin, "Panel")->getComponent<engine::RectTransform>()->sizeDelta.y;
    boot("cn");
    engine::Settings::instance().setInt("Stars_1", 3);
    parOf(1, 30);
    winIn(75);
    EXPECT_EQ(starsLit(), 1);
    ASSERT_TRUE(lineShown(1));
    EXPECT_EQ(line(1), "保留最佳成绩：3 星");
    EXPECT_TRUE(ticked(1));
    EXPECT_GT(find(kWin, "Panel")->getComponent<engine::RectTransform>()->sizeDelta.y, oneLine);
    EXPECT_EQ(LevelStars::Best(1), 3);
}

TEST_F(StarsScreensTest, ALossOnTheWayIsOneOfTheReasons) {
    for (const char* lang : {"en", "cn"}) {
        SCOPED_TRACE(lang);
        boot(lang);
        parOf(1, 30);
        tap(kHome, "Background");
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
        mgr().Session().Fire({0.3f, 0.95f});
        mgr().BallCntroller()->CurBallNum(0);
        ASSERT_TRUE(runUntil([&] { return showing(WindowNames::kFail); }, 60));
        tap(WindowNames::kFail, "Panel/Retry");
        ASSERT_TRUE(runUntil([&] { return mgr().CurrentState() == GameState::Playing; }, 30));
        mgr().Session().Fire({0.3f, 0.95f});
        for (auto* r : mgr().allNodes) r->setEnabled(true);
        ASSERT_TRUE(runUntil([&] { return showing(kWin); }, 60 * 5 + 30));
        EXPECT_EQ(starsLit(), 2);
        EXPECT_TRUE(ticked(0)) << "in time";
        ASSERT_TRUE(lineShown(1));
        EXPECT_FALSE(ticked(1));
        EXPECT_EQ(line(1), std::string(lang) == "en" ? "Lost on the way: 1" : "途中失败 1 次");
    }
}

TEST_F(StarsScreensTest, TheTripleCoinOfferShowsOnlyWhereAVideoCanBeServed) {
    struct Case {
        const char* platform;
        bool offer;
    };
    float heights[2] = {0, 0};
    for (const Case& c : {Case{"desktop", false}, Case{"phone-sim", true}}) {
        SCOPED_TRACE(c.platform);
        boot("en", c.platform, c.offer ? "close" : "");
        seconds(1);
        winIn(5);
        EXPECT_EQ(find(kWin, "Panel/AdButton")->activeSelf(), c.offer);
        heights[c.offer] = find(kWin, "Panel")->getComponent<engine::RectTransform>()->sizeDelta.y;
        // Continue is on the card, clear of where the offer's row would be.
        EXPECT_TRUE(find(kWin, "Panel/ContinueButton")->activeInHierarchy());
    }
    EXPECT_GT(heights[1], heights[0]) << "no empty row for an offer that is not there";
}

TEST_F(StarsScreensTest, TheCardMakesWayForTheFinishedPicture) {
    boot("en");
    winIn(5);
    tap(kWin, "Panel/ViewPicture");
    EXPECT_FALSE(find(kWin, "Panel")->activeSelf());
    EXPECT_FALSE(find(kWin, "Dim")->activeSelf()) << "the picture shows undimmed";
    EXPECT_TRUE(find(kWin, "PictureView")->activeSelf());
    EXPECT_EQ(textOf(kWin, "PictureView/SafeArea/Caption/Text"), "Tap anywhere to go back");
    EXPECT_TRUE(mgr().objParent->activeInHierarchy()) << "the picture is there to see";
    seconds(5);
    EXPECT_TRUE(showing(kWin)) << "it waits for the player";

    // A tap anywhere, or back, brings the card back; back on the card goes on.
    tap(kWin, "PictureView");
    EXPECT_TRUE(find(kWin, "Panel")->activeSelf());
    tap(kWin, "Panel/ViewPicture");
    key(SDLK_ESCAPE);
    EXPECT_TRUE(find(kWin, "Panel")->activeSelf());
    EXPECT_TRUE(showing(kWin));
    const int started = heard(MessageType::GameStart);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(showing(kWin));
    EXPECT_EQ(heard(MessageType::GameStart), started + 1) << "the next level starts";
}

TEST_F(StarsScreensTest, TheLevelSelectShowsEachLevelsBestAndTheTotal) {
    boot("en");
    auto& s = engine::Settings::instance();
    s.setInt("Level", 6);
    s.setInt("Stars_1", 3);
    s.setInt("Stars_2", 1);
    s.setInt("Stars_4", 0);          // skipped
    s.setString("Stars_3", "oops");  // damaged: as if never finished
    tap(kHome, "SafeArea/Bottom/LevelsButton");
    auto lit = [&](int lv) {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += find(kLevels, "Scroll View/Content/Page1/Level" + std::to_string(lv) +
                                   "/Stars/Star" + std::to_string(i) + "/Full")
                     ->activeSelf();
        return n;
    };
    auto row = [&](int lv) {
        return find(kLevels, "Scroll View/Content/Page1/Level" + std::to_string(lv) + "/Stars")
            ->activeSelf();
    };
    EXPECT_EQ(lit(1), 3);
    EXPECT_EQ(lit(2), 1);
    EXPECT_TRUE(row(3)) << "passed before its stars were kept: three to earn";
    EXPECT_EQ(lit(3), 0);
    EXPECT_TRUE(row(4));
    EXPECT_EQ(lit(4), 0);
    EXPECT_FALSE(row(6)) << "the current level, never finished";
    EXPECT_FALSE(row(7)) << "locked";
    EXPECT_EQ(textOf(kLevels, "SafeArea/TopBar/StarTotal/Text"), "4/339");
}

}  // namespace
