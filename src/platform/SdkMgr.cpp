/*
 * Routes ad and analytics requests to two wrapper components on the same object, behind a gate
 * read from the platform. onAwake publishes the instance, adds the wrappers and sets the gate;
 * onStart then starts the services, so the wrappers exist by that time. Each show, hide or
 * analytics request is written to the event log first, with a "sent" flag telling whether it goes
 * on to a wrapper.
 */
#include "platform/SdkMgr.h"

#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "platform/PlatformServices.h"

namespace {
platform::ISocialSdk& socialSdk() {
    return platform::PlatformServices::instance().socialSdk();
}
}  // namespace

void SdkMgr::onAwake() {
    setInstance(this);
    advertisementSdk = engine::Ref<AdvertisementSdk>(gameObject().addComponent<AdvertisementSdk>());
    analyticsSdk = engine::Ref<AnalyticsSdk>(gameObject().addComponent<AnalyticsSdk>());
    // The gate is a snapshot: changing the platform after this point does not open or close it for
    // this manager.
    isCanShowAd = IsCanShow();
}

void SdkMgr::onDestroy() {
    // Clears the shared reference only while it still points here, so destroying an old manager
    // leaves a newer one in place.
    if (instance.get() == this) instance.reset();
}

bool SdkMgr::IsCanShow() {
    return platform::PlatformServices::instance().platform() == platform::PlatformKind::PhoneSim;
}

bool SdkMgr::IsLoaded() const {
    AdvertisementSdk* ads = advertisementSdk.get();
    return isCanShowAd && ads && ads->IsLoaded();
}

void SdkMgr::logRequest(std::string_view name) const {
    engine::EventLog::write("ad", name, {{"sent", isCanShowAd && advertisementSdk}});
}

// With the gate closed, loadFailCb runs before this call returns and the other two callbacks are
// dropped. A caller must therefore finish its own preparation before calling.
void SdkMgr::ShowRewardVideoAd(Callback successCb, Callback failCb, Callback loadFailCb) {
    logRequest("ShowRewardVideoAd");
    if (AdvertisementSdk* ads = advertisementSdk.get(); isCanShowAd && ads) {
        ads->ShowRewardedVideo(std::move(successCb), std::move(failCb), std::move(loadFailCb));
        return;
    }
    // No ad can come, so the caller hears at once that none loaded and can
    // give back whatever it disabled while it waited.
    if (loadFailCb) loadFailCb();
}

void SdkMgr::ShowInterstitialAd() {
    logRequest("ShowInterstitialAd");
    if (AdvertisementSdk* ads = advertisementSdk.get(); isCanShowAd && ads)
        ads->ShowInterstitialAd();
}

void SdkMgr::ShowBannerAd() {
    logRequest("ShowBannerAd");
    if (AdvertisementSdk* ads = advertisementSdk.get(); isCanShowAd && ads) ads->ShowBannerAd();
}

void SdkMgr::HideBanner() {
    logRequest("HideBanner");
    if (AdvertisementSdk* ads = advertisementSdk.get(); isCanShowAd && ads) ads->HideBannerAd();
}

// The log entry is written either way. On a desktop, level 3 is logged with "sent" false and goes
// no further.
void SdkMgr::AppAnalytics(const std::string& eventId, const std::string& description, int o) {
    AnalyticsSdk* analytics = analyticsSdk.get();
    bool sent = isCanShowAd && analytics;
    engine::EventLog::write(
        "analytics", eventId,
        {{"call", "AppAnalytics"}, {"description", description}, {"level", o}, {"sent", sent}});
    if (sent) analytics->AppEventUpLoad(eventId, description, o);
}

void SdkMgr::SdkInit() {
    if (!isCanShowAd) return;
    FBSdkInit();
    if (AnalyticsSdk* analytics = analyticsSdk.get()) analytics->Init();
    if (AdvertisementSdk* ads = advertisementSdk.get()) ads->Init();
}

// When the social service is already initialized, neither init nor activateApp is called again.
void SdkMgr::FBSdkInit() {
    if (socialSdk().isInitialized()) return;
    engine::EngineLog::info("FB Init");
    // The callback holds a Ref instead of a bare this, so an answer arriving after the manager is
    // destroyed is ignored.
    socialSdk().init([ref = engine::Ref<SdkMgr>(this)] {
        if (SdkMgr* self = ref.get()) self->FBInitCallback();
    });
}

// The callback carries no result, so success is read back from the service.
void SdkMgr::FBInitCallback() {
    if (socialSdk().isInitialized())
        socialSdk().activateApp();
    else
        engine::EngineLog::error("Failed to Initialite the Facebook SDK");
}
