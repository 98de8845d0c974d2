#pragma once
// Drives the ad network: one rewarded-video, one interstitial and one banner
// placement, their load cycles, and the caller's actions for a rewarded request.

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "platform/ISdk.h"
#include "platform/ads/AdNetwork.h"

// The screen's orientation as far as banner placement cares.
enum class ScreenOrientation { Unknown, Portrait, Landscape };

class AdvertisementSdk : public engine::Component, public ISdk {
  public:
    using Callback = std::function<void()>;

    std::unique_ptr<platform::RewardedVideoAd> rewardedVideoAd;
    std::unique_ptr<platform::InterstitialAd> interstitialAd;
    std::unique_ptr<platform::AdView> adView;
    platform::AdPosition currentAdViewPosition = platform::AdPosition::Custom;
    Callback adDidSuccessCallback;
    Callback adDidFailCallback;
    ScreenOrientation currentScreenOrientation = ScreenOrientation::Unknown;
    bool isLoaded = false;
    bool didClose = false;
    bool interstitiAdLoaded = false;
    bool interstitiAdDidClose = false;

    AdvertisementSdk() = default;
    ~AdvertisementSdk() override;

    // Starts the network and its placements.
    void Init() override;
    void AdvertisementInit();
    void CreaterAudienceNetworkAd();
    void CreateInterstitialAd();
    void CreateBanner();

    void ShowRewardedVideo(Callback successCb, Callback failCb, Callback loadFailCb);
    bool IsLoaded() const { return isLoaded; }
    void ShowInterstitialAd();
    void ShowBannerAd();
    void HideBannerAd();
    void SetAdViewPosition(platform::AdPosition position);

    void onRectSizeChanged() override;
    void onDestroy() override;

    static ScreenOrientation CurrentScreenOrientation();

  private:
    void disposeAll();
    bool bannerAlive() const { return adView && !adView->isDisposed(); }
};
