#pragma once
// Sends each play event to both analytics services: the social service's app
// events and the level-analytics service.

#include <string>

#include "engine/Component.h"
#include "platform/ISdk.h"

class AnalyticsSdk : public engine::Component, public ISdk {
  public:
    static constexpr const char* kChannel = "Glimmora";

    AnalyticsSdk() = default;
    AnalyticsSdk(const AnalyticsSdk& other) : engine::Component(other), ISdk(other) {}

    // Starts the level-analytics service with the application key of the settings.
    void Init() override;
    void AppEventUpLoad(const std::string& eventId, const std::string& description, int o);
    void FBAnalytics(const std::string& eventId, const std::string& description, int o);
    void UMengAnalytics(const std::string& eventId, const std::string& description, int o);
    void StartLevel(const std::string& level);
    void FinishLevel(const std::string& level);
    void LevelFail(const std::string& level);
};
