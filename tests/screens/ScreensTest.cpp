// The screens of the real game, booted headless from the first scene and
// driven by synthetic taps and drags on the real window templates.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "WindowQueries.h"
#include "app/GameApp.h"
#include "engine/EventLog.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/Game.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameConst.h"
#include "media/LocalizeMgr.h"
#include "screens/PageView.h"
#include "screens/UIFail.h"
#include "screens/UIWin.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"

namespace fs = std::filesystem;

namespace {

// Boots a separate game for each language. The level title is read while its window is hidden,
// which works because textOf needs the window to exist, not to show.
TEST_F(ScreensTest, EveryScreenTextFollowsTheChosenLanguage) {
    struct Case {
        std::string lang, tap, levels, sound;
    };
    for (const Case& c :
         {Case{"cn", "点击开始", "关卡", "声音"}, Case{"en", "Tap to play", "Levels", "Sound"}}) {
        SCOPED_TRACE(c.lang);
        boot(c.lang);
        EXPECT_EQ(textOf("主界面", "SafeArea/TapToPlay"), c.tap);
        EXPECT_EQ(textOf("选关界面", "SafeArea/TopBar/Title"), c.levels);
        tap("主界面", "SafeArea/Bottom/SettingsButton");
        ASSERT_TRUE(showing("设置界面"));
        EXPECT_EQ(textOf("设置界面", "Panel/Sound/Label"), c.sound)
            << "a window loaded later still gets its captions";
        // GetByKey answers an unknown key with this text, so finding it in a recorded line points
        // to a caption without an entry.
        for (auto& l : engine::EventLog::captured())
            EXPECT_EQ(l.find("Not found"), std::string::npos) << l;
        // Ends this game before the next boot empties the folder it is using.
        app.reset();
    }
}

TEST_F(ScreensTest, LookUpsAndLanguageChoice) {
    boot("en");
    auto* mgr = Game::GetMgr<Brisko::LocalizeMgr>();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->gameObject().name(), "6:LocalizeMgr");
    EXPECT_EQ(mgr->currentLang, LanguageCode::English);
    EXPECT_EQ(mgr->GetByKey(1u), mgr->GetByKey(LocalizeKey::TapToPlay))
        << "the id and the key of one record agree";
    EXPECT_EQ(mgr->GetByKey(9999u), "Not found");
    EXPECT_EQ(mgr->GetByKey(std::string_view("NoSuchKey")), "Not found");

    int announced = 0;
    mgr->onChangeLanguage.add(this, [&] { ++announced; });
    struct Case {
        LanguageCode code;
        LanguageCode shown;
        int announcements;
    };
    // The order matters, because each case starts from the language the one before left. From
    // English, Japanese changes nothing, Traditional Chinese switches to the Chinese table (1),
    // Simplified stays on that table (still 1), and English switches back (2).
    for (const Case& c :
         {Case{LanguageCode::Japanese, LanguageCode::English, 0},  // maps to the current one
          Case{LanguageCode::ChineseTraditional, LanguageCode::Chinese, 1},
          Case{LanguageCode::ChineseSimplified, LanguageCode::Chinese, 1},
          Case{LanguageCode::English, LanguageCode::English, 2}}) {
        mgr->ChangeLanguage(c.code);
        EXPECT_EQ(mgr->currentLang, c.shown);
        EXPECT_EQ(announced, c.announcements);
    }
    // The listener refers to the local counter, so it has to go before the test returns.
    mgr->onChangeLanguage.remove(this);
    EXPECT_EQ(tableLanguageOf(languageCodeOf(engine::SystemLanguage::ChineseTraditional)),
              LanguageCode::Chinese);
    EXPECT_EQ(tableLanguageOf(languageCodeOf(engine::SystemLanguage::Japanese)),
              LanguageCode::English);
}

TEST_F(ScreensTest, TheFirstScreenIsWholeInTheGamesFirstFrameAndLaterOnesFadeIn) {
    bootFrames = 1;
    boot();
    auto alpha = [](const char* name) {
        return window(name)->gameObject().getComponent<engine::CanvasGroup>()->alpha;
    };
    EXPECT_FLOAT_EQ(alpha("主界面"), 1.0f);

    engine::Vec2 p = pixelOf(find("主界面", "SafeArea/Bottom/LevelsButton"));
    engine::Input::push({engine::PointerEvent::Type::Down, p});
    app->frame();
    engine::Input::push({engine::PointerEvent::Type::Up, p});
    frames(2);
    ASSERT_TRUE(showing("选关界面"));
    EXPECT_LT(alpha("选关界面"), 0.9f) << "a window opened by the player fades in";
    frames(30);
    EXPECT_FLOAT_EQ(alpha("选关界面"), 1.0f);
}

TEST_F(ScreensTest, HomeOpensLevelSelectWhoseButtonsFollowTheProgressAndReturnsHome) {
    boot();
    ASSERT_TRUE(showing("主界面"));
    EXPECT_FALSE(showing("选关界面"));
    engine::Settings::instance().setInt("Level", 21);

    tap("主界面", "SafeArea/Bottom/LevelsButton");
    EXPECT_TRUE(showing("选关界面"));
    EXPECT_FALSE(showing("主界面"));
    auto button = [&](int lv) {
        int page = (lv - 1) / 20 + 1;
        return find("选关界面", "Scroll View/Content/Page" + std::to_string(page) + "/Level" +
                                    std::to_string(lv));
    };
    EXPECT_EQ(button(20)->getComponent<engine::Image>()->spriteName(), "_UI/sprites/level_passed");
    EXPECT_EQ(button(21)->getComponent<engine::Image>()->spriteName(), "_UI/sprites/level_current");
    EXPECT_TRUE(button(21)->getComponent<engine::Button>()->interactable);
    EXPECT_FALSE(button(22)->getComponent<engine::Button>()->interactable);
    EXPECT_EQ(button(21)->find("level")->getComponent<engine::Text>()->text, "21");
    EXPECT_TRUE(button(113)->activeSelf());
    EXPECT_FALSE(button(114)->activeSelf()) << "there are 113 levels";

    // It opens on the page of level 21; a swipe to the left snaps to the third page
    // and moves the dot.
    auto* pager = find("选关界面", "Scroll View")->getComponent<PageView>();
    EXPECT_EQ(pager->currentPageIndex, 1);
    engine::Vec2 centre = pixelOf(find("选关界面", "Scroll View"));
    drag(centre + engine::Vec2{150, 0}, centre - engine::Vec2{150, 0});
    frames(60);
    EXPECT_EQ(pager->currentPageIndex, 2);
    EXPECT_TRUE(find("选关界面", "Dots/Dot3/On")->activeSelf());
    EXPECT_FALSE(find("选关界面", "Dots/Dot2/On")->activeSelf());

    tap("选关界面", "SafeArea/TopBar/Back");
    EXPECT_TRUE(showing("主界面"));
    EXPECT_FALSE(showing("选关界面"));
    EXPECT_EQ(heard(MessageType::ReturnLobby), 1);
}

TEST_F(ScreensTest, TheLevelSelectOpensOnThePageOfTheLevelToPlay) {
    boot();
    auto* pager = find("选关界面", "Scroll View")->getComponent<PageView>();
    struct Case {
        int saved, page;
    };
    for (Case c : {Case{1, 0}, Case{20, 0}, Case{21, 1}, Case{109, 5}, Case{113, 5}}) {
        SCOPED_TRACE(c.saved);
        engine::Settings::instance().setInt("Level", c.saved);
        tap("主界面", "SafeArea/Bottom/LevelsButton");
        EXPECT_EQ(pager->currentPageIndex, c.page);
        EXPECT_FLOAT_EQ(pager->rect->horizontalNormalizedPosition(), pager->posList[c.page]);
        EXPECT_TRUE(
            find("选关界面", "Dots/Dot" + std::to_string(c.page + 1) + "/On")->activeSelf());
        // The level's own button is on the screen to press.
        const float x =
            pixelOf(find("选关界面", "Scroll View/Content/Page" + std::to_string(c.page + 1) +
                                         "/Level" + std::to_string(c.saved)))
                .x;
        EXPECT_GT(x, 0);
        EXPECT_LT(x, static_cast<float>(engine::Screen::width()));
        tap("选关界面", "SafeArea/TopBar/Back");
    }
}

TEST_F(ScreensTest, PageViewRefusesAMissingPage) {
    boot();
    tap("主界面", "SafeArea/Bottom/LevelsButton");
    auto* pager = find("选关界面", "Scroll View")->getComponent<PageView>();
    // Six pages leave five equal steps between 0 and 1, so page index i rests at i / 5, as in 2 /
    // 5 = 0.4.
    ASSERT_EQ(pager->posList.size(), 6u);
    EXPECT_FLOAT_EQ(pager->posList[0], 0.0f);
    EXPECT_FLOAT_EQ(pager->posList[2], 0.4f);
    EXPECT_FLOAT_EQ(pager->posList[5], 1.0f);
    pager->pageTo(3);
    EXPECT_EQ(pager->currentPageIndex, 3);
    // Valid indexes run from 0 to 5, which makes 6 the first one past the end. The view was moved
    // to 3 beforehand so that an unwanted jump to either end would show.
    pager->pageTo(6);
    EXPECT_TRUE(logged("页码不存在"));
    EXPECT_EQ(pager->currentPageIndex, 3) << "the view does not move";
}

TEST_F(ScreensTest, ADragSnapsToTheNearestPageCarriedOnByTheSensitivity) {
    boot();
    tap("主界面", "SafeArea/Bottom/LevelsButton");
    auto* pager = find("选关界面", "Scroll View")->getComponent<PageView>();
    auto* view = find("选关界面", "Scroll View")->getComponent<engine::ScrollRect>();
    pager->posList = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};  // exact in binary, so ties are ties
    struct Case {
        float from, to, sensitivity;
        int page;
    };
    // The expected page is the one nearest to end + (end - start) * sensitivity. For 0.25 to 0.375
    // at sensitivity 1 that is 0.375 + 0.125 = 0.5, page 2. For 0.75 to 0.625 it is 0.625 - 0.125
    // = 0.5, also page 2. For 0 to 0.5 at sensitivity 3 it is 2.0, which ends at page 4.
    for (const Case& c : {
             Case{0.25f, 0.375f, 0, 1},  // exactly halfway: the lower page
             Case{0.25f, 0.40f, 0, 2},   // past halfway
             Case{0.25f, 0.375f, 1, 2},  // the momentum carries it as far again
             Case{0.75f, 0.625f, 1, 2},  // backwards too
             Case{0.0f, 0.5f, 3, 4},     // never beyond the last page
             Case{0.5f, 0.5f, 5, 2},     // no movement, no carry
         }) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " sensitivity " +
                     std::to_string(c.sensitivity));
        pager->sensitivity = c.sensitivity;
        view->setHorizontalNormalizedPosition(c.from);
        // The drag handlers are called directly with the position set in between. This gives exact
        // start and end values, which pixel movements of a pointer could not promise.
        pager->OnBeginDrag({});
        view->setHorizontalNormalizedPosition(c.to);
        pager->OnEndDrag({});
        // The page is settled when the drag ends, so it is checked at once, while the position is
        // checked after the easing frames.
        EXPECT_EQ(pager->currentPageIndex, c.page);
        frames(30);  // the view eases onto the page
        EXPECT_NEAR(view->horizontalNormalizedPosition(),
                    pager->posList[static_cast<size_t>(c.page)], 1e-4);
    }
}

TEST_F(ScreensTest, TapToPlayOpensTheHudAndItsControlsRestartAndGoHome) {
    boot();
    tap("主界面", "Background");
    EXPECT_FALSE(showing("主界面"));
    ASSERT_TRUE(showing("qzt-游戏中"));
    EXPECT_EQ(heard(MessageType::GameStart), 1);
    EXPECT_EQ(textOf("qzt-游戏中", "SafeArea/TopBar/LevelPill/LevelText"), "Level 1");
    EXPECT_EQ(textOf("qzt-游戏中", "SafeArea/Progress/Percent"), "0%");
    EXPECT_FALSE(find("qzt-游戏中", "SafeArea/TopBar/Skip")->activeSelf())
        << "no rewarded video on a desktop";

    // A value above 100 is shown as 100%. The lower value sent next must replace it, so the label
    // follows the latest message and not the highest.
    EventCenter::Broadcast(MessageType::UpdateProgress, int32_t{140});
    EXPECT_EQ(textOf("qzt-游戏中", "SafeArea/Progress/Percent"), "100%");
    EventCenter::Broadcast(MessageType::UpdateProgress, int32_t{37});
    EXPECT_EQ(textOf("qzt-游戏中", "SafeArea/Progress/Percent"), "37%");

    tap("qzt-游戏中", "SafeArea/TopBar/Restart");
    EXPECT_EQ(heard(MessageType::GameReset), 1);
    // The label stood at 37% before the tap, so 0% here proves that the restart reset it.
    EXPECT_EQ(textOf("qzt-游戏中", "SafeArea/Progress/Percent"), "0%");

    tap("qzt-游戏中", "SafeArea/TopBar/Home");
    EXPECT_TRUE(showing("主界面"));
    EXPECT_FALSE(showing("qzt-游戏中"));
    EXPECT_EQ(heard(MessageType::ReturnLobby), 1);
}

TEST_F(ScreensTest, SettingsSwitchesActAtOnceAndAreStored) {
    boot();
    // These switches are static and may carry values from an earlier test, so both are set here,
    // to opposite values so that mixed-up rows would show.
    GameConst::isAudioOn = true;
    GameConst::isVibOn = false;
    tap("主界面", "SafeArea/Bottom/SettingsButton");
    ASSERT_TRUE(showing("设置界面"));
    // The marker is active while its setting is off: with audio on and vibration off, Sound reads
    // false and Vibration true.
    auto marker = [&](const std::string& row) {
        return find("设置界面", "Panel/" + row + "/Toggle/switch")->activeSelf();
    };
    EXPECT_FALSE(marker("Sound")) << "the screen shows the process-wide switches";
    EXPECT_TRUE(marker("Vibration"));

    tap("设置界面", "Panel/Sound/Toggle");
    EXPECT_FALSE(GameConst::isAudioOn);
    EXPECT_TRUE(marker("Sound"));
    // Off is stored as 0.001 and on as 1. The default of -1 is neither, so a value that was never
    // written fails the check.
    EXPECT_FLOAT_EQ(engine::Settings::instance().getFloat("Music", -1), 0.001f);
    tap("设置界面", "Panel/Sound/Toggle");
    EXPECT_TRUE(GameConst::isAudioOn);
    EXPECT_FLOAT_EQ(engine::Settings::instance().getFloat("Music", -1), 1.0f);
    tap("设置界面", "Panel/Vibration/Toggle");
    EXPECT_TRUE(GameConst::isVibOn);
    EXPECT_FLOAT_EQ(engine::Settings::instance().getFloat("Vib", -1), 1.0f);

    // The about control shows its text in the pop-up, which closes again.
    tap("设置界面", "Panel/About");
    ASSERT_TRUE(showing("弹窗"));
    // rfind with start position 0 can match at the very beginning alone, which makes this a test
    // for the prefix.
    EXPECT_EQ(textOf("弹窗", "Panel/Message").rfind("Drag to aim", 0), 0u)
        << textOf("弹窗", "Panel/Message");
    tap("弹窗", "Panel/OK");
    EXPECT_FALSE(showing("弹窗"));

    tap("设置界面", "Panel/Close");
    EXPECT_FALSE(showing("设置界面"));
    EXPECT_TRUE(showing("主界面"));

    // Stored for the next run.
    app.reset();
    // Opening the folder again after the game has ended checks what was saved there. Music is 1
    // because the sound was switched off and back on.
    engine::Settings::instance().open(dir);
    EXPECT_FLOAT_EQ(engine::Settings::instance().getFloat("Music", -1), 1.0f);
    EXPECT_FLOAT_EQ(engine::Settings::instance().getFloat("Vib", -1), 1.0f);
}

TEST_F(ScreensTest, FailCountdownEndsTheLevelAndGoesHome) {
    boot();
    // Opens the fail window directly, without playing a level, so the countdown is tested on its
    // own.
    ui()->CreateMain("失败界面");
    ui()->Close("主界面", false);
    frames(2);
    ASSERT_TRUE(showing("失败界面"));
    EXPECT_EQ(textOf("失败界面", "Panel/Countdown/Time"), "8");
    EXPECT_FALSE(find("失败界面", "Panel/ContinueButton")->activeSelf());
    // Stopping between two whole seconds keeps the check clear of the moment the text changes:
    // four full seconds have passed, and 8 - 4 leaves 4.
    seconds(4.5);
    EXPECT_EQ(textOf("失败界面", "Panel/Countdown/Time"), "4");
    EXPECT_TRUE(heard(MessageType::GameFail) == 0);
    // Brings the total to about 8.5 s, just past the end of the countdown. The message is due by
    // then, while the change of windows is checked a second later.
    seconds(4);
    EXPECT_EQ(textOf("失败界面", "Panel/Countdown/Time"), "0");
    EXPECT_EQ(heard(MessageType::GameFail), 1);
    seconds(1);
    EXPECT_TRUE(showing("主界面"));
    EXPECT_FALSE(showing("失败界面"));
    EXPECT_EQ(heard(MessageType::GameFail), 1) << "once";
}

TEST_F(ScreensTest, FailDeclineReturnsHomeAndWinShowsItsTexts) {
    boot("cn");
    ui()->CreateMain("失败界面");
    frames(30);
    tap("失败界面", "Panel/Home");
    EXPECT_TRUE(showing("主界面"));
    EXPECT_FALSE(showing("失败界面"));
    EXPECT_EQ(heard(MessageType::ReturnLobby), 1);
    // Longer than the whole countdown of 8, so one still running behind the closed window would
    // have sent GameFail by now.
    seconds(9);
    EXPECT_TRUE(heard(MessageType::GameFail) == 0) << "the countdown stopped";

    ui()->CreateMain("qtz-结算界面");
    frames(20);
    EXPECT_EQ(textOf("qtz-结算界面", "Panel/AdButton/Multiple"), "X3");
    EXPECT_EQ(textOf("qtz-结算界面", "Panel/Coins/CoinText"), "0");
    EXPECT_EQ(textOf("qtz-结算界面", "Panel/Ribbon/Amazing"), "太棒了！");
    EXPECT_EQ(textOf("qtz-结算界面", "Panel/ContinueButton/ContinueText"), "继续");
    tap("qtz-结算界面", "Panel/ContinueButton");
    EXPECT_FALSE(showing("qtz-结算界面"));
    EXPECT_TRUE(showing("qzt-游戏中"));
    // Continuing from the win window sends GameStart itself. Nothing earlier in this test started
    // a level, so the count is exactly 1.
    EXPECT_EQ(heard(MessageType::GameStart), 1);
}

TEST(IsCanPlay, AtMostOneInterstitialPerClockMinute) {
    auto dir = fs::temp_directory_path() / ("brisko-iscanplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // No game is booted here, so the test opens a settings store of its own and empties it,
    // leaving no stored value to affect the first step.
    engine::Settings::instance().open(dir);
    engine::Settings::instance().deleteAll();
    UIWin win;
    struct Step {
        int minute;
        bool allowed;
    };
    // The steps share one window object and one store, so their order matters. Minute 17 is
    // allowed once and then refused, and 18 is allowed again as a new minute. Minute 0 is allowed
    // twice in a row, unlike 17.
    for (const Step& s :
         {Step{17, true}, Step{17, false}, Step{18, true}, Step{0, true}, Step{0, true}}) {
        SCOPED_TRACE(s.minute);
        EXPECT_EQ(win.IsCanPlayAt(s.minute), s.allowed);
    }
    fs::remove_all(dir);
}

}  // namespace
