#pragma once
// The device the game believes it runs on, and the service clients behind the
// platform managers. A desktop build has no ad network or analytics to talk to,
// so the managers keep their gates closed; the phone-sim build opens them onto
// the demo ad network and local analytics sinks. Tests swap in their own clients.

#include <memory>
#include <string>

#include "platform/ServiceSettings.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/DemoAdNetwork.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/SocialSdk.h"
#include "platform/haptics/Haptics.h"

namespace platform {

enum class PlatformKind { Desktop, PhoneSim };

// Parses "desktop" or "phone-sim"; throws engine::InvalidArgument naming the value.
PlatformKind parsePlatformKind(const std::string& text);
const char* platformKindName(PlatformKind kind);

class PlatformServices {
  public:
    static PlatformServices& instance();

    PlatformKind platform() const { return platform_; }
    void setPlatform(PlatformKind kind) { platform_ = kind; }
    // What the demo ad network's viewer does.
    AdOutcome adOutcome() const { return adOutcome_; }
    void setAdOutcome(AdOutcome outcome);

    IAdNetwork& adNetwork();
    // The demo network when it is the one in use, otherwise null.
    DemoAdNetwork* demoAdNetwork();
    ISocialSdk& socialSdk();
    IAnalyticsService& analyticsService();
    IHaptics& haptics();
    // Read from services.json in the resource root on first use.
    const ServiceSettings& settings();

    void setAdNetwork(std::unique_ptr<IAdNetwork> network);
    void setSocialSdk(std::unique_ptr<ISocialSdk> sdk);
    void setAnalyticsService(std::unique_ptr<IAnalyticsService> service);
    void setHaptics(std::unique_ptr<IHaptics> haptics);
    void setSettings(ServiceSettings settings);

    // Desktop, default outcome, fresh clients, settings read again.
    void reset();

  private:
    PlatformKind platform_ = PlatformKind::Desktop;
    AdOutcome adOutcome_ = AdOutcome::User;
    std::unique_ptr<IAdNetwork> adNetwork_;
    std::unique_ptr<ISocialSdk> socialSdk_;
    std::unique_ptr<IAnalyticsService> analyticsService_;
    std::unique_ptr<IHaptics> haptics_;
    std::unique_ptr<ServiceSettings> settings_;
};

}  // namespace platform
