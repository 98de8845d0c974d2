/*
 * Creates one rewarded video, one interstitial and one banner, wires their callbacks and shows
 * them on request. The rewarded video and the interstitial run in a cycle: loading sets a loaded
 * flag, a successful show clears it, and closing the ad starts the next load. The banner has no
 * such cycle; it places itself once loaded and is made anew when asked for after being hidden. Ad
 * events are also written to the event log under "ad".
 */
#include "platform/AdvertisementSdk.h"

#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "platform/PlatformServices.h"

namespace {

void say(std::string_view text) {
    engine::EngineLog::info(text);
}

void outcome(std::string_view name,
             nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    engine::EventLog::write("ad", name, fields);
}

// Calls a copy, so the action may start another request, which overwrites the stored callback,
// while it is still running. An empty callback is skipped.
void run(const AdvertisementSdk::Callback& cb) {
    if (auto copy = cb) copy();
}

}  // namespace

AdvertisementSdk::~AdvertisementSdk() {
    disposeAll();
}

void AdvertisementSdk::Init() {
    AdvertisementInit();
}

void AdvertisementSdk::AdvertisementInit() {
    platform::IAdNetwork& network = platform::PlatformServices::instance().adNetwork();
    // The network is initialized before any ad is created from it, and only once; calling this
    // method again just replaces the three ads.
    if (!network.isInitialized()) network.initialize();
    CreaterAudienceNetworkAd();
    CreateInterstitialAd();
    CreateBanner();
}

void AdvertisementSdk::CreaterAudienceNetworkAd() {
    auto& services = platform::PlatformServices::instance();
    // The previous ad is disposed before its pointer is overwritten, so a repeated call leaves one
    // rewarded video in use.
    if (rewardedVideoAd) rewardedVideoAd->dispose();
    rewardedVideoAd =
        services.adNetwork().createRewardedVideoAd(services.settings().rewardedPlacementId);
    platform::RewardedVideoAd& ad = *rewardedVideoAd;
    ad.registerGameObject(gameObject());
    ad.onLoaded = [this] {
        say("RewardedVideo ad loaded.");
        isLoaded = true;
        // didClose describes the ad now loaded, so it starts at false again for
        // onActivityDestroyed to test.
        didClose = false;
        outcome("rewardedVideo.loaded");
    };
    ad.onFailedToLoad = [](const std::string& error) {
        say("RewardedVideo ad failed to load with error: " + error);
        outcome("rewardedVideo.failedToLoad", {{"error", error}});
    };
    ad.onWillLogImpression = [] {
        say("RewardedVideo ad logged impression.");
        outcome("rewardedVideo.impression");
    };
    ad.onClicked = [] {
        say("RewardedVideo ad clicked.");
        outcome("rewardedVideo.clicked");
    };
    ad.onRewardValidated = [] {
        say("Rewarded video ad validated by server");
        outcome("rewardedVideo.validated");
    };
    ad.onRewardValidationFailed = [this] {
        say("广告播放完成");
        outcome("rewardedVideo.validationFailed");
        run(adDidFailCallback);
        if (rewardedVideoAd) rewardedVideoAd->load();
    };
    ad.onClosed = [this] {
        say("广告播放完成");
        didClose = true;
        outcome("rewardedVideo.closed");
        // The success action hangs on closing the video; onRewardValidated only logs.
        run(adDidSuccessCallback);
        if (rewardedVideoAd) rewardedVideoAd->load();
    };
    ad.onActivityDestroyed = [this] {
        // A destroy that follows a normal close needs no report.
        if (didClose) return;
        say("Rewarded video activity destroyed without being closed first.");
        say("Game should resume. User should not get a reward.");
        outcome("rewardedVideo.destroyedUnclosed");
    };
    // Loading starts last, when all callbacks are in place, so that no result arrives before there
    // is a handler for it.
    ad.load();
}

// Follows the same steps as the rewarded video but has no caller actions to run, so closing only
// records the event and loads the next ad.
void AdvertisementSdk::CreateInterstitialAd() {
    auto& services = platform::PlatformServices::instance();
    if (interstitialAd) interstitialAd->dispose();
    interstitialAd =
        services.adNetwork().createInterstitialAd(services.settings().interstitialPlacementId);
    platform::InterstitialAd& ad = *interstitialAd;
    ad.registerGameObject(gameObject());
    ad.onLoaded = [this] {
        say("Interstitial ad loaded.");
        interstitiAdLoaded = true;
        interstitiAdDidClose = false;
        outcome("interstitial.loaded");
    };
    ad.onFailedToLoad = [](const std::string& error) {
        say("Interstitial ad failed to load with error: " + error);
        outcome("interstitial.failedToLoad", {{"error", error}});
    };
    ad.onWillLogImpression = [] {
        say("Interstitial ad logged impression.");
        outcome("interstitial.impression");
    };
    ad.onClicked = [] {
        say("Interstitial ad clicked.");
        outcome("interstitial.clicked");
    };
    ad.onClosed = [this] {
        say("Interstitial ad did close.");
        interstitiAdDidClose = true;
        outcome("interstitial.closed");
        if (interstitialAd) interstitialAd->load();
    };
    ad.onActivityDestroyed = [this] {
        if (interstitiAdDidClose) return;
        say("Interstitial activity destroyed without being closed first.");
        say("Game should resume.");
        outcome("interstitial.destroyedUnclosed");
    };
    ad.load();
}

void AdvertisementSdk::CreateBanner() {
    auto& services = platform::PlatformServices::instance();
    if (adView) adView->dispose();
    adView = services.adNetwork().createAdView(services.settings().bannerPlacementId,
                                               platform::AdSize::BannerHeight50);
    adView->registerGameObject(gameObject());
    currentAdViewPosition = platform::AdPosition::Custom;
    adView->onLoaded = [this] {
        outcome("banner.loaded");
        // Gives onRectSizeChanged the orientation to compare with, so the banner is placed again
        // only after a turn that follows this load.
        currentScreenOrientation = CurrentScreenOrientation();
        SetAdViewPosition(platform::AdPosition::Bottom);
    };
    adView->onFailedToLoad = [](const std::string& error) {
        outcome("banner.failedToLoad", {{"error", error}});
    };
    adView->load();
}

void AdvertisementSdk::ShowRewardedVideo(Callback successCb, Callback failCb, Callback loadFailCb) {
    // Both actions are stored before show because the ad's callbacks run them later. loadFailCb is
    // not stored, as it is needed only within this call.
    adDidSuccessCallback = std::move(successCb);
    adDidFailCallback = std::move(failCb);
    // A network that refuses to show (another ad is still on screen) keeps the
    // video loaded, so the caller hears of it as a load failure.
    if (isLoaded && rewardedVideoAd && rewardedVideoAd->show()) {
        isLoaded = false;
        outcome("rewardedVideo.show", {{"shown", true}});
        return;
    }
    outcome("rewardedVideo.show", {{"shown", false}});
    run(loadFailCb);
}

void AdvertisementSdk::ShowInterstitialAd() {
    if (!interstitiAdLoaded) {
        say("插屏未加载成功");
        outcome("interstitial.show", {{"shown", false}});
        return;
    }
    // A refused show leaves interstitiAdLoaded set, so the next call can try the same ad again.
    if (interstitialAd && interstitialAd->show()) {
        interstitiAdLoaded = false;
        outcome("interstitial.show", {{"shown", true}});
    } else {
        outcome("interstitial.show", {{"shown", false}});
    }
}

void AdvertisementSdk::ShowBannerAd() {
    // A hidden banner is gone for good, so asking again makes a new one; it
    // moves to the bottom once it has loaded.
    if (!bannerAlive()) {
        CreateBanner();
        return;
    }
    SetAdViewPosition(platform::AdPosition::Bottom);
}

void AdvertisementSdk::HideBannerAd() {
    // adView keeps pointing at the disposed banner. bannerAlive then returns false, which makes
    // SetAdViewPosition do nothing and ShowBannerAd create a new one.
    if (adView) adView->dispose();
}

void AdvertisementSdk::SetAdViewPosition(platform::AdPosition position) {
    if (!bannerAlive()) return;
    switch (position) {
        case platform::AdPosition::Custom:
            // Custom has no named edge to go to, so the banner is shown at the fixed coordinates
            // 0, 100.
            adView->show(0, 100);
            currentAdViewPosition = position;
            break;
        case platform::AdPosition::Top:
        case platform::AdPosition::Bottom:
            adView->show(position);
            currentAdViewPosition = position;
            break;
        // Other positions leave both the banner and currentAdViewPosition as they were.
        default:
            break;
    }
}

void AdvertisementSdk::onRectSizeChanged() {
    if (!adView) return;
    ScreenOrientation now = CurrentScreenOrientation();
    // Size changes within one orientation are ignored. Going from 1080x1920 to 1000x1800 stays
    // Portrait and returns here, while going to 1920x1080 gives Landscape and shows the banner
    // again at its current position.
    if (now == currentScreenOrientation) return;
    SetAdViewPosition(currentAdViewPosition);
    currentScreenOrientation = now;
}

void AdvertisementSdk::onDestroy() {
    disposeAll();
}

// The width must exceed the height for Landscape, so a square window of 800x800 counts as
// Portrait.
ScreenOrientation AdvertisementSdk::CurrentScreenOrientation() {
    // The device's orientation: the window's, not the portrait view the game draws in.
    return engine::Screen::windowWidth() > engine::Screen::windowHeight()
               ? ScreenOrientation::Landscape
               : ScreenOrientation::Portrait;
}

// Runs from both onDestroy and the destructor and does not reset the pointers, so dispose has to
// accept a repeated call on the same ad.
void AdvertisementSdk::disposeAll() {
    if (rewardedVideoAd) rewardedVideoAd->dispose();
    if (interstitialAd) interstitialAd->dispose();
    if (adView) adView->dispose();
}
