/*
 * Forwards each play event first to the social service and then to the level-analytics service.
 * The social service gets the id, description and number as parameters. The other gets a start,
 * finish or fail call for the three level events and a plain event for the rest.
 */
#include "platform/AnalyticsSdk.h"

#include "engine/fsm/EnumName.h"
#include "platform/EventId.h"
#include "platform/PlatformServices.h"

namespace {
platform::IAnalyticsService& levelAnalytics() {
    return platform::PlatformServices::instance().analyticsService();
}
}  // namespace

void AnalyticsSdk::Init() {
    levelAnalytics().start(platform::PlatformServices::instance().settings().analyticsAppKey,
                           kChannel);
    levelAnalytics().setLogEnabled(true);
}

void AnalyticsSdk::AppEventUpLoad(const std::string& eventId, const std::string& description,
                                  int o) {
    FBAnalytics(eventId, description, o);
    UMengAnalytics(eventId, description, o);
}

void AnalyticsSdk::FBAnalytics(const std::string& eventId, const std::string& description, int o) {
    platform::AppEventParams params;
    params["fb_content_id"] = eventId;
    params["fb_description"] = description;
    // Zero stands for no level: with o at 5 the event carries fb_level 5, with o at 0 it has no
    // such parameter.
    if (o != 0) params["fb_level"] = static_cast<int>(o);
    platform::PlatformServices::instance().socialSdk().logAppEvent(eventId, std::nullopt, params);
}

void AnalyticsSdk::UMengAnalytics(const std::string& eventId, const std::string& description,
                                  int o) {
    // Ids are matched by enumerator name, so renaming one of these values changes which strings
    // are recognised. For the StartLevel id with o at 3, the service gets "3" and the description
    // is not passed on.
    if (eventId == engine::enumName(EventId::StartLevel))
        StartLevel(std::to_string(o));
    else if (eventId == engine::enumName(EventId::FinishLevel))
        FinishLevel(std::to_string(o));
    else if (eventId == engine::enumName(EventId::LevelFail))
        LevelFail(std::to_string(o));
    else
        levelAnalytics().event(eventId, description);
}

void AnalyticsSdk::StartLevel(const std::string& level) {
    levelAnalytics().startLevel(level);
}
void AnalyticsSdk::FinishLevel(const std::string& level) {
    levelAnalytics().finishLevel(level);
}
void AnalyticsSdk::LevelFail(const std::string& level) {
    levelAnalytics().failLevel(level);
}
