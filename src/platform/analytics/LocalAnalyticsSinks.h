#pragma once
// Local stand-ins for the two analytics services: each received call becomes a
// line of the event log (kind "analytics", with the sink's name), so a run shows
// exactly what would have gone over the wire.

#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/SocialSdk.h"

namespace platform {

class LocalSocialSdk : public ISocialSdk {
  public:
    static constexpr const char* kSink = "facebook";

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> onInitComplete) override;
    void activateApp() override;
    void logAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AppEventParams& params) override;
    // Makes the next init fail, as an offline device would.
    void failNextInit() { failNextInit_ = true; }

  private:
    bool initialized_ = false;
    bool failNextInit_ = false;
};

class LocalAnalyticsService : public IAnalyticsService {
  public:
    static constexpr const char* kSink = "umeng";

    void start(const std::string& appKey, const std::string& channel) override;
    void setLogEnabled(bool on) override;
    void event(const std::string& eventId, const std::string& label) override;
    void startLevel(const std::string& level) override;
    void finishLevel(const std::string& level) override;
    void failLevel(const std::string& level) override;
    bool started() const { return started_; }

  private:
    void level(const char* call, const std::string& level);
    bool started_ = false;
};

}  // namespace platform
