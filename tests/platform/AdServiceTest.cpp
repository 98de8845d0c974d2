// The ad facade and its wrapper over the demo network: the platform gate, the
// rewarded and interstitial cycles, forced outcomes and the banner.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/Platform.h"
#include "platform/PlatformFixture.h"
#include "platform/SdkMgr.h"

using namespace testing_platform;

namespace {

// Drives the ad facade against the demo network with the base fixture's presenter, whose recorded
// state stands in for the screen. A test makes the facade, which starts the services on its first
// frame, runs half a second for loads to finish, shows an ad, runs out its countdown and taps
// close. Results are read from three places: the counters here, the presenter's state and the
// captured "ad" events. Forced outcomes, platform and settings live in the shared services and are
// set before the facade is made wherever they must affect loading.
struct Calls {
    int success = 0, fail = 0, loadFail = 0;
    // The callback captures this object by pointer and the ad wrapper stores it, so a Calls must
    // stay alive and in place for as long as an ad may still report.
    SdkMgr::Callback s() {
        return [this] { ++success; };
    }
    SdkMgr::Callback f() {
        return [this] { ++fail; };
    }
    SdkMgr::Callback lf() {
        return [this] { ++loadFail; };
    }
};

class AdServiceTest : public PlatformFixture {
  protected:
    // Stops after one frame, when loads have been requested but not finished, so tests can look at
    // the unloaded state. Running another 0.5 seconds completes them.
    SdkMgr* makeFacade() {
        auto* sdk = world.createObject("Sdk")->addComponent<SdkMgr>();
        run(0.125);  // first frame: the services start
        return sdk;
    }
    // Five seconds is the length of the rewarded countdown. An interstitial needs 3.
    void playToEnd() { run(5.0); }
};

// Walks the full cycle: load, show, early tap ignored, countdown, close, reward, reload. Showing
// uses up the loaded video, and the close is what both pays the reward and requests the next one.
TEST_F(AdServiceTest, RewardedVideoLoadsShowsAndClosesThenReloads) {
    SdkMgr* sdk = makeFacade();
    EXPECT_EQ(SdkMgr::Instance(), sdk);
    EXPECT_FALSE(sdk->IsLoaded());
    run(0.5);
    ASSERT_TRUE(sdk->IsLoaded());

    Calls calls;
    sdk->ShowRewardVideoAd(calls.s(), calls.f(), calls.lf());
    EXPECT_FALSE(sdk->IsLoaded()) << "a shown video is no longer loaded";
    ASSERT_TRUE(presenter.overlayVisible);
    EXPECT_EQ(presenter.overlay.kind, "rewarded");
    EXPECT_FALSE(presenter.overlay.canClose);

    presenter.tapClose();  // too early: the countdown runs
    EXPECT_TRUE(presenter.overlayVisible);
    playToEnd();
    EXPECT_TRUE(presenter.overlay.canClose);
    EXPECT_EQ(presenter.overlay.secondsLeft, 0);
    EXPECT_EQ(calls.success, 0) << "the reward waits for the close";

    presenter.tapClose();
    EXPECT_FALSE(presenter.overlayVisible);
    EXPECT_EQ(calls.success, 1);
    EXPECT_EQ(calls.fail + calls.loadFail, 0);
    EXPECT_TRUE(sdk->advertisementSdk->didClose);
    EXPECT_FALSE(sdk->IsLoaded());
    run(0.5);
    EXPECT_TRUE(sdk->IsLoaded()) << "closing requests the next video";

    ASSERT_EQ(events("ad", "ShowRewardVideoAd").size(), 1u);
    EXPECT_EQ(events("ad", "ShowRewardVideoAd")[0]["sent"], true);
    EXPECT_EQ(events("ad", "rewardedVideo.validated").size(), 1u);
    EXPECT_EQ(events("ad", "rewardedVideo.closed").size(), 1u);
    // One load before the show and one after the close.
    EXPECT_EQ(events("ad", "rewardedVideo.loaded").size(), 2u);
}

// The wrapper keeps a single set of actions, and a request overwrites it even when it cannot show
// anything. So the second request gets its own load failure at once and later also receives the
// success of the video that the first one opened.
TEST_F(AdServiceTest, SecondRewardedRequestTakesOverTheStoredActions) {
    SdkMgr* sdk = makeFacade();
    Calls early, first, second;
    // Nothing loaded and no load-failure action: nothing happens, but the actions stay stored.
    sdk->ShowRewardVideoAd(early.s(), early.f(), nullptr);
    EXPECT_FALSE(presenter.overlayVisible);
    // Reads the stored action directly, since no outward effect shows that it was kept.
    EXPECT_TRUE(static_cast<bool>(sdk->advertisementSdk->adDidSuccessCallback));

    run(0.5);
    sdk->ShowRewardVideoAd(first.s(), first.f(), first.lf());
    ASSERT_TRUE(presenter.overlayVisible);
    sdk->ShowRewardVideoAd(second.s(), second.f(), second.lf());
    EXPECT_EQ(second.loadFail, 1) << "nothing is loaded while the first video plays";
    playToEnd();
    presenter.tapClose();
    EXPECT_EQ(first.success, 0);
    EXPECT_EQ(second.success, 1)
        << "the video shown by the first request reports to the second's actions";
    EXPECT_EQ(early.success, 0);
}

// One forced outcome with the counts it must give. In the rows below exactly one of the three is
// 1, and logged names an ad event that has to appear.
struct OutcomeCase {
    platform::AdOutcome outcome;
    int success, fail, loadFail;
    const char* logged;
};

// What ctest and failure messages show for a case.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << platform::adOutcomeName(c.outcome);
}

// Adds the parameter to the existing fixture, so the cases can use makeFacade and playToEnd.
class AdOutcomeTest : public AdServiceTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AdOutcomeTest, ForcedOutcomeReachesTheRightAction) {
    const OutcomeCase& c = GetParam();
    // Set before the facade exists, because a forced NoLoad has to be in force when the first
    // frame requests the video.
    platform::PlatformServices::instance().setAdOutcome(c.outcome);
    SdkMgr* sdk = makeFacade();
    run(0.5);
    Calls calls;
    sdk->ShowRewardVideoAd(calls.s(), calls.f(), calls.lf());
    // Nobody taps close here: a forced outcome finishes the ad by itself once the countdown has
    // run. Under NoLoad no video appears and the load-failure action has already been called.
    playToEnd();
    EXPECT_EQ(calls.success, c.success);
    EXPECT_EQ(calls.fail, c.fail);
    EXPECT_EQ(calls.loadFail, c.loadFail);
    EXPECT_FALSE(presenter.overlayVisible);
    EXPECT_FALSE(events("ad", c.logged).empty()) << c.logged;
}

// NoLoad counts as a load failure and not as a failed ad: the request finds nothing loaded. Fail
// shows the video first and then ends it unclosed, so it reaches the other action.
INSTANTIATE_TEST_SUITE_P(Outcomes, AdOutcomeTest,
                         ::testing::Values(OutcomeCase{platform::AdOutcome::Close, 1, 0, 0,
                                                       "rewardedVideo.closed"},
                                           OutcomeCase{platform::AdOutcome::Fail, 0, 1, 0,
                                                       "rewardedVideo.destroyedUnclosed"},
                                           OutcomeCase{platform::AdOutcome::NoLoad, 0, 0, 1,
                                                       "rewardedVideo.failedToLoad"}));

TEST_F(AdServiceTest, NoLoadIsNotRetried) {
    platform::PlatformServices::instance().setAdOutcome(platform::AdOutcome::NoLoad);
    SdkMgr* sdk = makeFacade();
    // Much longer than the half second a load takes, so a retry would have logged a second
    // failure.
    run(3.0);
    EXPECT_FALSE(sdk->IsLoaded());
    auto failed = events("ad", "rewardedVideo.failedToLoad");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["error"], "No fill");
}

TEST_F(AdServiceTest, InterstitialOnlyShowsWhenLoaded) {
    SdkMgr* sdk = makeFacade();
    AdvertisementSdk& ads = *sdk->advertisementSdk;
    sdk->ShowInterstitialAd();
    EXPECT_FALSE(presenter.overlayVisible);
    // The refused request is still logged. at(0) throws when the list is empty, so a missing
    // record fails the test cleanly.
    EXPECT_EQ(events("ad", "interstitial.show").at(0)["shown"], false);

    run(0.5);
    ASSERT_TRUE(ads.interstitiAdLoaded);
    sdk->ShowInterstitialAd();
    EXPECT_TRUE(presenter.overlayVisible);
    EXPECT_EQ(presenter.overlay.kind, "interstitial");
    EXPECT_FALSE(ads.interstitiAdLoaded);
    // The interstitial's own countdown. An earlier tap would be ignored.
    run(3.0);
    presenter.tapClose();
    EXPECT_TRUE(ads.interstitiAdDidClose);
    run(0.5);
    EXPECT_TRUE(ads.interstitiAdLoaded) << "reloaded after the close";
}

TEST_F(AdServiceTest, DesktopGateStartsNothingAndSendsNothing) {
    // Comes before makeFacade, since the services start during its first frame.
    platform::PlatformServices::instance().setPlatform(platform::PlatformKind::Desktop);
    SdkMgr* sdk = makeFacade();
    run(2.0);
    EXPECT_FALSE(sdk->isCanShowAd);
    EXPECT_FALSE(sdk->IsLoaded());
    EXPECT_FALSE(sdk->advertisementSdk->rewardedVideoAd) << "no placement is made";

    Calls calls;
    // Off the phone, a rewarded request must still answer its caller, or the game would wait for
    // an ad that cannot come.
    sdk->ShowRewardVideoAd(calls.s(), calls.f(), calls.lf());
    sdk->ShowInterstitialAd();
    sdk->ShowBannerAd();
    sdk->AppAnalytics("StartLevel", "进入关卡", 3);
    EXPECT_EQ(calls.loadFail, 1) << "the caller learns at once that no ad will come";
    EXPECT_FALSE(presenter.overlayVisible || presenter.bannerVisible);
    for (const char* req : {"ShowRewardVideoAd", "ShowInterstitialAd", "ShowBannerAd"})
        EXPECT_EQ(events("ad", req).at(0)["sent"], false) << req;
    auto analytics = events("analytics");
    // The single record is the facade's own note of the call, marked as not sent.
    ASSERT_EQ(analytics.size(), 1u) << "no sink receives anything";
    EXPECT_EQ(analytics[0]["sent"], false);
}

TEST_F(AdServiceTest, BannerMovesToTheBottomOnLoadAndComesBackAfterHiding) {
    SdkMgr* sdk = makeFacade();
    sdk->ShowBannerAd();
    EXPECT_FALSE(presenter.bannerVisible) << "not loaded yet";
    run(0.5);
    ASSERT_TRUE(presenter.bannerVisible);
    EXPECT_EQ(presenter.banner.position, platform::AdPosition::Bottom);
    EXPECT_EQ(presenter.banner.height, 50);

    // Hiding disposes of the banner, so the next request has to load a new one, which takes
    // another half second.
    sdk->HideBanner();
    EXPECT_FALSE(presenter.bannerVisible);
    sdk->ShowBannerAd();
    run(0.5);
    EXPECT_TRUE(presenter.bannerVisible) << "a new banner replaces the disposed one";
    EXPECT_EQ(presenter.banner.position, platform::AdPosition::Bottom);
}

// Uses the wrapper without the facade, so nothing happens until the test calls AdvertisementInit
// itself. A change of size then places the banner again at the last recorded position.
TEST_F(AdServiceTest, OrientationChangeReplacesTheBannerWhereItWasLastShown) {
    auto* ads = world.createObject("Ads")->addComponent<AdvertisementSdk>();
    ads->onRectSizeChanged();  // no banner view yet: nothing
    EXPECT_EQ(ads->currentScreenOrientation, ScreenOrientation::Unknown);

    ads->AdvertisementInit();
    ads->onRectSizeChanged();  // view exists, nothing recorded: custom place, orientation recorded
    EXPECT_EQ(ads->currentAdViewPosition, platform::AdPosition::Custom);
    EXPECT_EQ(ads->currentScreenOrientation, ScreenOrientation::Portrait);

    run(0.5);
    ASSERT_EQ(presenter.banner.position, platform::AdPosition::Bottom);
    ads->SetAdViewPosition(platform::AdPosition::Custom);
    // Custom stands for the fixed place x 0, y 100, and the same y is expected after the rotation.
    EXPECT_EQ(presenter.banner.x, 0);
    EXPECT_EQ(presenter.banner.y, 100);
    // Wider than high makes it Landscape: 960 by 540 against the 540 by 960 before.
    engine::Screen::setSize(960, 540);
    ads->onRectSizeChanged();
    EXPECT_EQ(ads->currentScreenOrientation, ScreenOrientation::Landscape);
    EXPECT_EQ(presenter.banner.position, platform::AdPosition::Custom);
    EXPECT_EQ(presenter.banner.y, 100);
    // The screen size is static, so it is put back for the tests that follow.
    engine::Screen::setSize(540, 960);
}

TEST_F(AdServiceTest, BadPlacementIdFailsTheLoadWithTheIdNamed) {
    auto& services = platform::PlatformServices::instance();
    // The first id lacks the two-part form of the others. The settings go in before the facade, so
    // its first load already uses them.
    services.setSettings(
        {"12345", "1111111111111111_2222222222222222", "1111111111111111_2222222222222223", ""});
    SdkMgr* sdk = makeFacade();
    run(0.5);
    EXPECT_FALSE(sdk->IsLoaded());
    auto failed = events("ad", "rewardedVideo.failedToLoad");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0]["error"].get<std::string>().find("'12345'"), std::string::npos);
    // One bad id fails its own placement and leaves the interstitial to load normally.
    EXPECT_TRUE(sdk->advertisementSdk->interstitiAdLoaded);
}

}  // namespace
