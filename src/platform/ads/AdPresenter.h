#pragma once
// Draws what the demo ad network shows: a full-screen ad overlay with a
// countdown and a close control, and the banner strip. The network decides what
// is shown and when; a presenter only puts it on screen and reports the close tap.

#include <functional>
#include <string>

#include "platform/ads/AdNetwork.h"

namespace platform {

struct AdOverlayView {
    std::string kind;     // "rewarded" or "interstitial"
    int secondsLeft = 0;  // countdown shown on the panel
    bool canClose = false;
};

struct BannerView {
    AdPosition position = AdPosition::Bottom;
    double x = 0, y = 0;  // used when position is Custom
    int height = 50;
};

class IAdPresenter {
  public:
    virtual ~IAdPresenter() = default;
    // onClose runs when the player taps the close control while it is enabled.
    virtual void showOverlay(const AdOverlayView& view, std::function<void()> onClose) = 0;
    virtual void updateOverlay(const AdOverlayView& view) = 0;
    virtual void hideOverlay() = 0;
    virtual void showBanner(const BannerView& view) = 0;
    virtual void hideBanner() = 0;
};

}  // namespace platform
