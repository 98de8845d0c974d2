#pragma once
// What the game needs of an ad network: a start-up switch and three kinds of
// placement (rewarded video, interstitial, banner) that load, report through
// callbacks and are shown on request. The phone-sim build plugs in the demo
// network; a store build would plug in the vendor's client here.

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace platform {

// Banner positions, in the order the network numbers them.
enum class AdPosition { Custom = 0, Top = 1, Bottom = 2 };

// Banner sizes the network offers; the game uses the standard strip.
enum class AdSize { BannerHeight50 };
constexpr int adSizeHeight(AdSize) {
    return 50;
}

// Callbacks and operations every placement shares. Callbacks run on the main
// thread; an unset callback is skipped.
class AdPlacement {
  public:
    virtual ~AdPlacement() = default;

    const std::string& placementId() const { return placementId_; }
    // Ties the placement to a scene object: once the object is gone, no callback runs.
    virtual void registerGameObject(engine::GameObject& object) = 0;
    virtual void load() = 0;
    // Releases the placement; a disposed placement neither loads, shows nor calls back.
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;

    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
    std::function<void()> onWillLogImpression;
    std::function<void()> onClicked;

  protected:
    explicit AdPlacement(std::string placementId) : placementId_(std::move(placementId)) {}

  private:
    std::string placementId_;
};

class RewardedVideoAd : public AdPlacement {
  public:
    // False when nothing is loaded (or another ad is on screen).
    virtual bool show() = 0;

    std::function<void()> onRewardValidated;
    std::function<void()> onRewardValidationFailed;
    std::function<void()> onClosed;
    std::function<void()> onActivityDestroyed;

  protected:
    using AdPlacement::AdPlacement;
};

class InterstitialAd : public AdPlacement {
  public:
    virtual bool show() = 0;

    std::function<void()> onClosed;
    std::function<void()> onActivityDestroyed;

  protected:
    using AdPlacement::AdPlacement;
};

class AdView : public AdPlacement {
  public:
    AdSize size() const { return size_; }
    // False while the banner has not loaded.
    virtual bool show(AdPosition position) = 0;
    // The network's custom placement, in its own units.
    virtual bool show(double x, double y) = 0;

  protected:
    AdView(std::string placementId, AdSize size)
        : AdPlacement(std::move(placementId)), size_(size) {}

  private:
    AdSize size_;
};

class IAdNetwork {
  public:
    virtual ~IAdNetwork() = default;
    virtual bool isInitialized() const = 0;
    virtual void initialize() = 0;
    virtual std::unique_ptr<RewardedVideoAd> createRewardedVideoAd(
        const std::string& placementId) = 0;
    virtual std::unique_ptr<InterstitialAd> createInterstitialAd(
        const std::string& placementId) = 0;
    virtual std::unique_ptr<AdView> createAdView(const std::string& placementId, AdSize size) = 0;
};

}  // namespace platform
