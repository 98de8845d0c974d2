#pragma once
// The one door to advertising and analytics. It carries the two service
// wrappers on its own object and a platform gate: on a desktop nothing is
// started or sent and no ad is ever loaded, so the screens keep their ad offers
// hidden; on a phone the requests go through to the wrappers.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/AdvertisementSdk.h"
#include "platform/AnalyticsSdk.h"

class SdkMgr : public engine::Component {
  public:
    using Callback = std::function<void()>;

    static SdkMgr* Instance() { return instance.get(); }
    static void setInstance(SdkMgr* mgr) { instance = engine::Ref<SdkMgr>(mgr); }

    engine::Ref<AnalyticsSdk> analyticsSdk;
    engine::Ref<AdvertisementSdk> advertisementSdk;
    bool isCanShowAd = false;

    SdkMgr() = default;
    SdkMgr(const SdkMgr& other) : engine::Component(other) {}

    // True on a phone (the phone-sim platform), false on a desktop.
    static bool IsCanShow();
    bool IsLoaded() const;
    void ShowRewardVideoAd(Callback successCb, Callback failCb, Callback loadFailCb);
    void ShowInterstitialAd();
    void ShowBannerAd();
    void HideBanner();
    void AppAnalytics(const std::string& eventId, const std::string& description, int o);

    // Service start-up, before the first frame.
    void SdkInit();
    void FBSdkInit();
    void FBInitCallback();

    void onAwake() override;
    void onStart() override { SdkInit(); }
    void onDestroy() override;

  private:
    static inline engine::Ref<SdkMgr> instance;
    void logRequest(std::string_view name) const;
};
