#pragma once
// What the game needs of the analytics service's client: a start with the
// application key, custom events, and the three level calls.

#include <string>

namespace platform {

class IAnalyticsService {
  public:
    virtual ~IAnalyticsService() = default;
    virtual void start(const std::string& appKey, const std::string& channel) = 0;
    virtual void setLogEnabled(bool on) = 0;
    virtual void event(const std::string& eventId, const std::string& label) = 0;
    virtual void startLevel(const std::string& level) = 0;
    virtual void finishLevel(const std::string& level) = 0;
    virtual void failLevel(const std::string& level) = 0;
};

}  // namespace platform
