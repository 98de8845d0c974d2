#pragma once
// A stand-in ad network for builds without a real one. Placements load after a
// short delay; a shown video or interstitial plays as an overlay with a countdown
// (real time, so a paused game does not stall it) and can be closed once the
// countdown is over. What the viewer does can be forced, so runs and tests can
// take every path the real network can.

#include <memory>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdPresenter.h"

namespace platform {

enum class AdOutcome {
    User,    // wait for the player to close the ad
    Close,   // the ad closes itself when its countdown ends
    Fail,    // the reward is refused (rewarded) or the ad goes away unclosed
    NoLoad,  // every load fails
};

// Parses "close", "fail" or "noload"; throws engine::InvalidArgument naming the value.
AdOutcome parseAdOutcome(const std::string& text);
const char* adOutcomeName(AdOutcome outcome);

struct DemoAdTiming {
    double loadDelay = 0.5;  // seconds of real time until a placement loads
    int rewardedSeconds = 5;
    int interstitialSeconds = 3;
};

class DemoAdNetwork : public IAdNetwork {
  public:
    explicit DemoAdNetwork(AdOutcome outcome = AdOutcome::User, DemoAdTiming timing = {});
    ~DemoAdNetwork() override;

    bool isInitialized() const override;
    void initialize() override;
    std::unique_ptr<RewardedVideoAd> createRewardedVideoAd(const std::string& placementId) override;
    std::unique_ptr<InterstitialAd> createInterstitialAd(const std::string& placementId) override;
    std::unique_ptr<AdView> createAdView(const std::string& placementId, AdSize size) override;

    // The presenter is borrowed; null draws nothing (the network still runs).
    void setPresenter(IAdPresenter* presenter);
    void setOutcome(AdOutcome outcome);
    AdOutcome outcome() const;
    // The player's close tap; ignored while the countdown runs or nothing is shown.
    void requestClose();
    bool isShowingAd() const;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform
