// The rate prompt: when a won level opens the dialog, what each answer does to
// the stored state, the delayed thank-you alert, and the in-game overlay.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/Game.h"
#include "media/CommonMgr.h"
#include "platform/AnalyserMgr.h"
#include "platform/Sdk_RateMyAppMgr.h"
#include "platform/dialogs/OverlayDialogs.h"
#include "services/ConfigMgr.h"
#include "services/DataFixture.h"
#include "services/DelegateMgr.h"
#include "services/SaverMgr.h"

namespace {

using Vorn::Sdk_RateMyAppMgr;
using Pop = Vorn::AllDelegate::GameEndUIPop;

// The settings key that holds the prompt's state as JSON, with the fields rated and targetLevel.
constexpr const char* kDateKey = "Vorn.Sdk_RateMyAppMgr+Date";

// Takes the place of the native dialogs: it records what would be shown and keeps the answer
// callback until a test calls choose().
class FakeDialogs : public platform::INativeDialogs {
  public:
    void ShowRateDialog(const platform::RateDialogTexts& texts,
                        std::function<void(const std::string&)> answer) override {
        shown.push_back(texts);
        answer_ = std::move(answer);
    }
    void ShowAlert(const std::string& title, const std::string& message,
                   const std::string& button) override {
        alerts.push_back({title, message, button});
    }
    void choose(const std::string& code) {
        ASSERT_TRUE(answer_) << "no dialog is open";
        // The callback is taken out and the member cleared before the call, so a dialog opened
        // from inside the answer keeps its own callback, and a second choose() without a new
        // dialog fails the assertion above.
        auto answer = std::move(answer_);
        answer_ = nullptr;
        answer(code);
    }

    std::vector<platform::RateDialogTexts> shown;
    std::vector<std::vector<std::string>> alerts;

  private:
    std::function<void(const std::string&)> answer_;
};

class RateMyAppTest : public DataFixture {
  protected:
    RateMyAppTest() {
        // Fixes the language, so the expected texts come from the "en" column whatever machine
        // runs the tests.
        engine::Device::overrideLanguage(engine::SystemLanguage::English);
        table("StringLocalizationConfig", R"({"configType": "StringLocalizationConfig", "configs": [
            {"Id": 17, "keyID": 17, "key": "RateTitle", "cn": "标题", "en": "Title"},
            {"Id": 18, "keyID": 18, "key": "RateMessage", "cn": "内容", "en": "Message"},
            {"Id": 19, "keyID": 19, "key": "RateNow", "cn": "去评分", "en": "Rate"},
            {"Id": 20, "keyID": 20, "key": "RateNever", "cn": "不了", "en": "Never"},
            {"Id": 21, "keyID": 21, "key": "RateLater", "cn": "以后", "en": "Later"},
            {"Id": 27, "keyID": 27, "key": "RateThanks", "cn": "谢谢", "en": "Thanks"},
            {"Id": 30, "keyID": 30, "key": "appId", "cn": "app.cn", "en": "app.id"}]})");
        // Set before any prompt is created. The prompt class keeps a pointer to this member, which
        // is why the destructor takes it back.
        Sdk_RateMyAppMgr::UseDialogs(&dialogs);
    }
    ~RateMyAppTest() override {
        Sdk_RateMyAppMgr::UseDialogs(nullptr);
        engine::Device::overrideLanguage(engine::SystemLanguage::Unknown);
    }

    // The managers the prompt looks up, then the prompt itself.
    void boot(int32_t passedLevels = 2) {
        Game::AddMgr<Vorn::ConfigMgr>();
        bus = Game::AddMgr<Vorn::DelegateMgr>(false);
        Game::AddMgr<Vorn::SaverMgr>(false);
        common = Game::AddMgr<Vorn::CommonMgr>();
        analytics = Game::AddMgr<Vorn::AnalyserMgr>(false);
        analytics->isInited = true;
        // Each reported event becomes "name:answer", for example "fb_mobile_click_rat_my_app:1".
        // at() throws if the event has no fb_rate_my_app_type parameter, so a missing one fails
        // the test.
        analytics->onLogAppEvent.subscribe([this](const std::string& name, std::optional<float>,
                                                  const Vorn::AnalyserMgr::ParamMap* params) {
            reported.push_back(name + ":" +
                               platform::appEventValueText(params->at("fb_rate_my_app_type")));
        });
        Game::isInited = true;
        // Added last, since it looks up the managers above;
        // WithoutABusOrStoreNothingIsSubscribedOrStored covers what happens when they are absent.
        prompt = Game::AddMgr<Sdk_RateMyAppMgr>();
        step();  // the common manager starts its player record before the first frame
        common->levelPassed = passedLevels;
    }
    // A new run over the same stored settings.
    void restart() {
        // Destroys the old managers and clears the static registry, but leaves the settings alone,
        // so the next boot() reads what the last run stored.
        for (auto& root : std::vector(world.roots())) world.destroyImmediate(root.get());
        Game::ResetStatics();
    }
    // The third field of the event marks the win; the threshold test passes its isWin there.
    void win(int32_t level) { bus->Fire(Pop{level, false, true}); }
    std::string stored() const { return engine::Settings::instance().getString(kDateKey); }

    FakeDialogs dialogs;
    Vorn::DelegateMgr* bus = nullptr;
    Vorn::CommonMgr* common = nullptr;
    Vorn::AnalyserMgr* analytics = nullptr;
    Sdk_RateMyAppMgr* prompt = nullptr;
    std::vector<std::string> reported;
};

TEST_F(RateMyAppTest, OpensOnlyOnAWonLevelPastEveryThreshold) {
    // One row is the stored state (rated, targetLevel), the count of passed levels, and the
    // finished level with its result. In rated, -1 means not asked yet, 0 refused, 1 postponed and
    // 2 rated.
    struct Case {
        int32_t rated, targetLevel, passed, level;
        bool isWin, opens;
    };
    // Near misses stand beside the rows that open, so each threshold is tested alone. With
    // targetLevel 11, level 10 stays shut and 11 opens; with two passed levels and target 4, level
    // 4 opens, while one passed level is not enough even at level 9.
    const Case cases[] = {
        {-1, 4, 2, 2, true, false},   // below level 3
        {-1, 4, 2, 3, true, false},   // below the first target
        {-1, 4, 2, 4, true, true},    // the first chance
        {-1, 4, 2, 9, false, false},  // a loss never asks
        {-1, 4, 1, 9, true, false},   // one passed level is not enough
        {-1, 4, 0, 9, true, false},   // nothing counted: the normal game never asks
        {1, 11, 2, 10, true, false},  // postponed
        {1, 11, 2, 11, true, true},  {0, 4, 2, 50, true, false},  // refused for good
        {2, 4, 2, 50, true, false},                               // already rated
    };
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE("rated " + std::to_string(c.rated) + " target " +
                     std::to_string(c.targetLevel) + " passed " + std::to_string(c.passed) +
                     " level " + std::to_string(c.level));
        // All rows share one prompt, so the record of shown dialogs is cleared and the state
        // overwritten for each row. No dialog is answered, which keeps the prompt from changing
        // the state itself.
        dialogs.shown.clear();
        prompt->dt = {c.rated, c.targetLevel};
        common->levelPassed = c.passed;
        bus->Fire(Pop{c.level, false, c.isWin});
        EXPECT_EQ(dialogs.shown.size(), c.opens ? 1u : 0u);
    }
}

TEST_F(RateMyAppTest, DialogCarriesTheTableTextsInTheDeviceLanguage) {
    boot();
    win(4);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto& t = dialogs.shown[0];
    // The neutral button is "Later" and the negative one "Never"; comparing all six texts in order
    // would show a swap of the two.
    EXPECT_EQ(
        std::vector<std::string>({t.title, t.message, t.positive, t.neutral, t.negative, t.appId}),
        std::vector<std::string>({"Title", "Message", "Rate", "Later", "Never", "app.id"}));

    dialogs.shown.clear();
    // The language changes after boot, so this also checks that the texts are looked up for each
    // dialog. Traditional Chinese uses the same "cn" column. The second win opens a dialog because
    // the first was never answered and the state is still fresh.
    engine::Device::overrideLanguage(engine::SystemLanguage::ChineseTraditional);
    win(4);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "标题");
    EXPECT_EQ(dialogs.shown[0].appId, "app.cn");
}

TEST_F(RateMyAppTest, LaterPostponesByFourLevelsAndIsStoredAtOnce) {
    boot();
    // The new target counts from the player's current level, not from the level just won: 7 + 4 =
    // 11, though the win was on level 4.
    common->m_playerDt.currentLevel = 7;
    win(4);
    dialogs.choose("1");
    EXPECT_EQ(prompt->dt.rated, 1);
    EXPECT_EQ(prompt->dt.targetLevel, 11);
    // There has been no pause yet, so this shows that "Later" is written at once, unlike the other
    // two answers.
    EXPECT_EQ(stored(), R"({"rated":1,"targetLevel":11})");
    EXPECT_EQ(reported, std::vector<std::string>{"fb_mobile_click_rat_my_app:1"});

    dialogs.shown.clear();
    // Level 10 is one short of the new target 11, so only the next win may open the dialog.
    win(10);
    EXPECT_TRUE(dialogs.shown.empty());
    win(11);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(RateMyAppTest, RefusalAndRatingEndThePromptsAndReachStorageAtThePause) {
    for (const char* answer : {"0", "2"}) {
        SCOPED_TRACE(answer);
        // Each answer gets a new run with empty settings; otherwise the state stored for "0" would
        // be loaded in the pass for "2" and no dialog would open.
        restart();
        engine::Settings::instance().deleteAll();
        // Assigned in place, so the address given to UseDialogs in the constructor stays valid.
        dialogs = FakeDialogs{};
        boot();
        win(4);
        dialogs.choose(answer);
        // The answer code is itself the new value of rated.
        EXPECT_EQ(prompt->dt.rated, std::stoi(answer));
        EXPECT_FALSE(engine::Settings::instance().hasKey(kDateKey));

        dialogs.shown.clear();
        // Level 20 is well past the unchanged target of 4, so only the rated state can be holding
        // the dialog back.
        win(20);
        EXPECT_TRUE(dialogs.shown.empty());

        // A pause broadcast with false is a resume and writes nothing; only entering the pause
        // stores the state.
        world.broadcastPause(false);
        EXPECT_FALSE(engine::Settings::instance().hasKey(kDateKey));
        world.broadcastPause(true);
        EXPECT_EQ(stored(), std::string(R"({"rated":)") + answer + R"(,"targetLevel":4})");
    }
}

TEST_F(RateMyAppTest, RatingThanksThePlayerThirtyFramesLater) {
    boot();
    win(4);
    dialogs.choose("2");
    // The alert must be absent after 29 frames and present after the 30th, which fixes the delay
    // exactly.
    for (int i = 0; i < 29; ++i) step();
    EXPECT_TRUE(dialogs.alerts.empty());
    step();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    // The message comes from the RateThanks row; the title and the button text have no row in this
    // table.
    EXPECT_EQ(dialogs.alerts[0], (std::vector<std::string>{"Oy!", "Thanks", "Ok"}));
}

TEST_F(RateMyAppTest, UnknownAnswerChangesNothingButIsReported) {
    boot();
    win(4);
    // "5" is none of the three known codes. The state keeps its defaults of -1 and 4 and nothing
    // is stored, yet the event still carries the code as given.
    dialogs.choose("5");
    EXPECT_EQ(prompt->dt.rated, -1);
    EXPECT_EQ(prompt->dt.targetLevel, 4);
    EXPECT_FALSE(engine::Settings::instance().hasKey(kDateKey));
    EXPECT_EQ(reported, std::vector<std::string>{"fb_mobile_click_rat_my_app:5"});
}

TEST_F(RateMyAppTest, StoredStateIsLoadedByTheNextRun) {
    // Written before boot(), because the prompt reads its record while starting.
    engine::Settings::instance().setString(kDateKey, R"({"rated":1,"targetLevel":9})");
    boot();
    EXPECT_EQ(prompt->dt.rated, 1);
    EXPECT_EQ(prompt->dt.targetLevel, 9);

    // A damaged record reads as a fresh state instead of stopping start-up.
    restart();
    // Text that does not parse as JSON gives the defaults, rated -1 and targetLevel 4.
    engine::Settings::instance().setString(kDateKey, "{rated");
    boot();
    EXPECT_EQ(prompt->dt.rated, -1);
    EXPECT_EQ(prompt->dt.targetLevel, 4);
}

TEST_F(RateMyAppTest, WithoutABusOrStoreNothingIsSubscribedOrStored) {
    Game::isInited = true;
    prompt = Game::AddMgr<Sdk_RateMyAppMgr>();
    EXPECT_EQ(prompt->dt.rated, -1);
    // A pause would normally store the state, but with no SaverMgr registered the key stays
    // absent.
    world.broadcastPause(true);
    EXPECT_FALSE(engine::Settings::instance().hasKey(kDateKey));
    // Without a common manager no passed levels are known, so no dialog opens.
    prompt->TryRateMyApp(Pop{40, false, true});
    EXPECT_TRUE(dialogs.shown.empty());
}

// The in-game overlay: one button per answer, in the order positive, neutral,
// negative, and the overlay is gone once answered.
TEST_F(RateMyAppTest, OverlayButtonsGiveTheirAnswersAndCloseTheDialog) {
    // The real overlay is used here directly, in place of FakeDialogs.
    platform::OverlayDialogs overlay;
    // Indexed by button: Button0 gives "2" (rate), Button1 "1" (later) and Button2 "0" (never),
    // the codes the prompt stores in rated.
    const std::string expected[] = {"2", "1", "0"};
    // A new dialog is opened in each pass, because pressing any button closes the one before it.
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> answers;
        overlay.ShowRateDialog({"T", "M", "Rate", "Later", "Never", "id"},
                               [&](const std::string& a) { answers.push_back(a); });
        auto* root = world.find("RateDialog");
        ASSERT_NE(root, nullptr);
        std::vector<std::string> labels;
        for (int b = 0; b < 3; ++b) {
            auto* button = world.find("RateDialog/Panel/Button" + std::to_string(b));
            ASSERT_NE(button, nullptr);
            labels.push_back(world.find("RateDialog/Panel/Button" + std::to_string(b) + "/Label")
                                 ->getComponent<engine::Text>()
                                 ->text);
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"Rate", "Later", "Never"}));
        world.find("RateDialog/Panel/Button" + std::to_string(i))
            ->getComponent<engine::Button>()
            ->press();
        // A frame passes before the checks, so that the pressed dialog is gone from the world when
        // it is looked up.
        step();
        EXPECT_EQ(answers, std::vector<std::string>{expected[i]});
        EXPECT_EQ(world.find("RateDialog"), nullptr);
    }
    overlay.ShowAlert("Oy!", "Thanks", "Ok");
    // An alert has one button, so Button0 exists and Button1 does not.
    ASSERT_NE(world.find("AlertDialog/Panel/Button0"), nullptr);
    EXPECT_EQ(world.find("AlertDialog/Panel/Button1"), nullptr);
}

}  // namespace
