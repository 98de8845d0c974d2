/*
 * Turns analytics calls into event log lines instead of network traffic. The two sinks share the
 * kind "analytics" and are told apart by their "sink" field. Beyond writing lines they keep just a
 * few flags, which record whether a start took place and whether the next init is to fail.
 */
#include "platform/analytics/LocalAnalyticsSinks.h"

#include "engine/EventLog.h"

namespace platform {

void LocalSocialSdk::init(std::function<void()> onInitComplete) {
    // The failure request is used up here, so an init after a failed one succeeds.
    initialized_ = !failNextInit_;
    failNextInit_ = false;
    engine::EventLog::write("analytics", "init", {{"sink", kSink}, {"initialized", initialized_}});
    // Runs before init returns, and after a failed init too, so the callback has to ask
    // isInitialized for the outcome.
    if (onInitComplete) onInitComplete();
}

void LocalSocialSdk::activateApp() {
    engine::EventLog::write("analytics", "activateApp", {{"sink", kSink}});
}

void LocalSocialSdk::logAppEvent(const std::string& name, std::optional<float> valueToSum,
                                 const AppEventParams& params) {
    nlohmann::ordered_json fields = {{"sink", kSink}};
    // A missing sum is written as null, which keeps it distinct from a sum of 0.
    fields["valueToSum"] =
        valueToSum ? nlohmann::ordered_json(*valueToSum) : nlohmann::ordered_json();
    fields["params"] = appEventParamsJson(params);
    engine::EventLog::write("analytics", name, fields);
}

void LocalAnalyticsService::start(const std::string& appKey, const std::string& channel) {
    started_ = true;
    engine::EventLog::write("analytics", "start",
                            {{"sink", kSink}, {"appKey", appKey}, {"channel", channel}});
}

void LocalAnalyticsService::setLogEnabled(bool on) {
    engine::EventLog::write("analytics", "setLogEnabled", {{"sink", kSink}, {"on", on}});
}

void LocalAnalyticsService::event(const std::string& eventId, const std::string& label) {
    // The line is named after the caller's id, so "call" marks it as a custom event even if the id
    // is "startLevel".
    engine::EventLog::write("analytics", eventId,
                            {{"sink", kSink}, {"call", "event"}, {"label", label}});
}

void LocalAnalyticsService::startLevel(const std::string& l) {
    level("startLevel", l);
}
void LocalAnalyticsService::finishLevel(const std::string& l) {
    level("finishLevel", l);
}
void LocalAnalyticsService::failLevel(const std::string& l) {
    level("failLevel", l);
}

void LocalAnalyticsService::level(const char* call, const std::string& level) {
    engine::EventLog::write("analytics", call, {{"sink", kSink}, {"call", call}, {"level", level}});
}

}  // namespace platform
