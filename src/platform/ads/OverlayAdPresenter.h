#pragma once
// Puts the demo ad network's ads on screen with the engine's widgets: a shown
// video or interstitial is a full-screen top-most canvas that swallows every
// press, and the banner is a strip inside the safe area. Both are plain scene
// objects of the current world, made when shown and removed when hidden.

#include <functional>

#include "engine/Ref.h"
#include "platform/ads/AdPresenter.h"

namespace engine {
class GameObject;
}

namespace platform {

class OverlayAdPresenter : public IAdPresenter {
  public:
    // Above the game's screens and its own dialogs: an ad covers everything.
    static constexpr int kOverlaySortingOrder = 6000;
    // Above the screens, below dialogs and the full-screen ads.
    static constexpr int kBannerSortingOrder = 4500;
    // Canvas units per unit of the network's banner size and custom position:
    // the reference width of 1080 spread over a 360-unit wide phone.
    static constexpr float kNetworkUnit = 3.0f;

    ~OverlayAdPresenter() override;

    void showOverlay(const AdOverlayView& view, std::function<void()> onClose) override;
    void updateOverlay(const AdOverlayView& view) override;
    void hideOverlay() override;
    void showBanner(const BannerView& view) override;
    void hideBanner() override;

    // The roots on screen, or null; named "AdOverlay" and "AdBanner".
    engine::GameObject* overlay() const { return overlay_.get(); }
    engine::GameObject* banner() const { return banner_.get(); }

  private:
    engine::Ref<engine::GameObject> overlay_;
    engine::Ref<engine::GameObject> banner_;
};

}  // namespace platform
