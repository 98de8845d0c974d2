// The demo network's ads drawn with the engine's widgets: the full-screen
// overlay covers and blocks the game, follows the countdown and closes on a
// real pointer tap; the banner strip sits inside the safe area.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/PlatformFixture.h"
#include "platform/SdkMgr.h"
#include "platform/ads/OverlayAdPresenter.h"

using namespace testing_platform;

namespace {

// Runs ads from the facade through the demo network into real widgets and taps them through a real
// event system, with a presenter that builds its objects in the test world. Tests load the ads
// first, advance time with run() to move the countdown, then look widgets up by path and read
// their state. A tap goes through the same raycast as a player's, so gameClicks shows whether the
// ad let it through. The presenter and the event system are fixture members that global services
// point at, which is why set-up installs them and tear-down clears the current event system.
class AdOverlayTest : public PlatformFixture {
  protected:
    // The base set-up comes first, so that the presenter installed here is the one the network
    // ends up with. The sizes asserted below assume this 540 by 960 screen.
    void SetUp() override {
        PlatformFixture::SetUp();
        engine::Screen::setSize(540, 960);
        engine::Screen::setSafeInsets(0, 0);
        platform::PlatformServices::instance().demoAdNetwork()->setPresenter(&overlay);
        engine::EventSystem::setCurrent(&events_);
    }
    // Screen and EventSystem hold static state. The current event system is a member of this
    // fixture, so it is cleared before the fixture goes away.
    void TearDown() override {
        engine::EventSystem::setCurrent(nullptr);
        engine::Screen::setSafeInsets(0, 0);
        PlatformFixture::TearDown();
    }

    // Returns once an ad is ready: one frame starts the services and the next half second covers
    // the load. It uses EXPECT because a fatal ASSERT cannot be used in a function that returns a
    // value.
    SdkMgr* loadedFacade() {
        auto* sdk = world.createObject("Sdk")->addComponent<SdkMgr>();
        run(0.125);  // first frame: the services start
        run(0.5);
        EXPECT_TRUE(sdk->IsLoaded());
        return sdk;
    }

    // A full-screen game button beneath everything, to see whether taps reach the game.
    void addGameButton() {
        auto* root = world.createObject("GameScreen");
        auto* rt = root->addComponent<engine::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        // The overlay has to sort above this canvas to keep taps away from the button.
        root->addComponent<engine::Canvas>()->sortingOrder = 10;
        auto* b = world.createObject("Button", root);
        auto* brt = b->addComponent<engine::RectTransform>();
        brt->anchorMin = {0, 0};
        brt->anchorMax = {1, 1};
        brt->sizeDelta = {0, 0};
        b->addComponent<engine::Image>();
        b->addComponent<engine::Button>()->onClick.addListener(
            [this](const engine::CallArg&) { ++gameClicks; });
    }

    // A press and release at the centre of an object, as the window reports it.
    void tap(engine::GameObject* target) {
        ASSERT_NE(target, nullptr);
        // screenRect() measures y from the bottom and the window from the top, so y is flipped. A
        // strip at y 40 with height 50 has its centre at 65, which on a 960 high screen becomes
        // 895.
        const engine::Rect r = target->getComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 window{
            r.x + r.width * 0.5f,
            static_cast<float>(engine::Screen::height()) - (r.y + r.height * 0.5f)};
        events_.process(
            {{engine::PointerEvent::Type::Down, window}, {engine::PointerEvent::Type::Up, window}});
    }

    // Gives a marker with the path when the object or its Text is missing, so a failed comparison
    // says which widget was absent instead of crashing.
    std::string text(const char* path) const {
        engine::GameObject* o = world.find(path);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "<missing " + std::string(path) + ">";
    }

    platform::OverlayAdPresenter overlay;
    int gameClicks = 0;

  private:
    engine::EventSystem events_;
};

// Follows one 5 second video: the label reads 5 at the start and 3 after two seconds, and the
// close button opens at five. The reward is paid on the closing tap, not when the countdown ends.
TEST_F(AdOverlayTest, RewardedVideoCoversTheGameAndClosesOnTapAfterTheCountdown) {
    SdkMgr* sdk = loadedFacade();
    addGameButton();
    int success = 0, fail = 0, loadFail = 0;
    sdk->ShowRewardVideoAd([&] { ++success; }, [&] { ++fail; }, [&] { ++loadFail; });

    engine::GameObject* root = world.find("AdOverlay");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, overlay.overlay());
    EXPECT_TRUE(root->activeInHierarchy());
    for (const char* path :
         {"AdOverlay/Dim", "AdOverlay/Panel/Video/Shape0", "AdOverlay/Panel/Video/Progress/Bar",
          "AdOverlay/Panel/Countdown", "AdOverlay/Panel/Close"})
        EXPECT_TRUE(world.find(path) && world.find(path)->activeInHierarchy()) << path;
    EXPECT_EQ(text("AdOverlay/Panel/Title"), "AD");
    EXPECT_EQ(text("AdOverlay/Panel/Kind"), "Rewarded video");
    EXPECT_EQ(text("AdOverlay/Panel/Countdown/Seconds"), "5");
    auto* close = world.find("AdOverlay/Panel/Close")->getComponent<engine::Button>();
    EXPECT_FALSE(close->interactable);
    EXPECT_EQ(engine::EventSystem::raycastUi({5, 5}), world.find("AdOverlay/Dim"))
        << "the dim layer is the top-most target even at the screen's corner";

    run(2.0);
    EXPECT_EQ(text("AdOverlay/Panel/Countdown/Seconds"), "3");
    auto* bar = world.find("AdOverlay/Panel/Video/Progress/Bar")->getComponent<engine::Image>();
    // Two of five seconds is a fill of about 0.4. The bar grows with elapsed time and reaches 1 at
    // the end, and the wide bounds leave room for frame steps.
    EXPECT_GT(bar->fillAmount, 0.3f);
    EXPECT_LT(bar->fillAmount, 0.7f);

    // Too early: the tap lands on the ad, which neither closes nor lets it through.
    tap(world.find("AdOverlay/Panel/Close"));
    tap(world.find("AdOverlay/Dim"));
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_EQ(gameClicks, 0);

    // Together with the two seconds above this makes the full five.
    run(3.0);
    EXPECT_TRUE(close->interactable);
    EXPECT_FALSE(world.find("AdOverlay/Panel/Countdown")->activeInHierarchy())
        << "the countdown is over";
    EXPECT_EQ(bar->fillAmount, 1.0f);
    EXPECT_EQ(success, 0);

    // This tap destroys the overlay, so root, close and bar must not be used after it.
    tap(world.find("AdOverlay/Panel/Close"));
    EXPECT_EQ(success, 1) << "the close reaches the caller through the network";
    EXPECT_EQ(fail + loadFail, 0);
    EXPECT_EQ(gameClicks, 0);
    EXPECT_EQ(overlay.overlay(), nullptr);
    EXPECT_EQ(world.find("AdOverlay"), nullptr) << "hidden at once";
    run(0.125);
    EXPECT_EQ(world.findRoot("AdOverlay"), nullptr) << "and gone at the end of the frame";
    EXPECT_EQ(events("ad", "rewardedVideo.closed").size(), 1u);

    // With the ad gone, the game takes taps again.
    tap(world.find("GameScreen/Button"));
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(AdOverlayTest, InterstitialIsSponsoredAndARefusedRewardTakesTheOverlayAway) {
    SdkMgr* sdk = loadedFacade();
    sdk->ShowInterstitialAd();
    EXPECT_EQ(text("AdOverlay/Panel/Kind"), "Sponsored");
    EXPECT_EQ(text("AdOverlay/Panel/Countdown/Seconds"), "3");
    run(3.0);
    tap(world.find("AdOverlay/Panel/Close"));
    EXPECT_EQ(world.find("AdOverlay"), nullptr);
    // Lets the frame end, so the first overlay is really gone before the next one is looked up.
    run(0.125);

    // The network ends a refused video by itself; the overlay goes with it.
    platform::PlatformServices::instance().setAdOutcome(platform::AdOutcome::Fail);
    int success = 0, fail = 0;
    // The video was loaded before the failure was forced, so it still appears at first and the
    // load-failure action can be left null.
    sdk->ShowRewardVideoAd([&] { ++success; }, [&] { ++fail; }, nullptr);
    ASSERT_NE(world.find("AdOverlay"), nullptr);
    // No tap follows: the countdown's end alone must bring the failure and remove the overlay.
    run(5.0);
    EXPECT_EQ(world.find("AdOverlay"), nullptr);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(success, 0);
}

TEST_F(AdOverlayTest, BannerStripSitsInsideTheSafeAreaAndHides) {
    // The second argument is the bottom inset, the one the strip rests on.
    engine::Screen::setSafeInsets(30, 40);
    SdkMgr* sdk = loadedFacade();
    sdk->ShowBannerAd();
    run(0.125);
    engine::GameObject* strip = world.find("AdBanner/Strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(text("AdBanner/Strip/Text"), "Demo banner ad");
    auto* canvas = world.find("AdBanner")->getComponent<engine::Canvas>();
    EXPECT_GT(canvas->sortingOrder, 0);
    // The banner draws above order 0 but below a full-screen ad, which has to cover it.
    EXPECT_LT(canvas->sortingOrder, platform::OverlayAdPresenter::kOverlaySortingOrder);
    const float scale = canvas->scaleFactor();
    auto* rt = strip->getComponent<engine::RectTransform>();
    engine::Rect r = rt->screenRect();
    EXPECT_NEAR(r.y, 40, 0.5f) << "on the safe area's bottom edge";
    // The 50 is in network units: kNetworkUnit turns it into canvas units and the canvas scale
    // turns those into screen pixels.
    EXPECT_NEAR(r.height, 50 * platform::OverlayAdPresenter::kNetworkUnit * scale, 0.5f);
    EXPECT_NEAR(r.width, 540, 0.5f);

    // rt is the transform fetched before the change, so the strip has to move in place and not be
    // rebuilt.
    engine::Screen::setSafeInsets(30, 80);
    run(0.125);
    EXPECT_NEAR(rt->screenRect().y, 80, 0.5f) << "follows a changed safe area";

    sdk->HideBanner();
    EXPECT_EQ(world.find("AdBanner"), nullptr);
    EXPECT_EQ(overlay.banner(), nullptr);
}

}  // namespace
