#pragma once
// What the game needs of the social service's app-events client.

#include <functional>
#include <optional>
#include <string>

#include "platform/analytics/AppEventValue.h"

namespace platform {

class ISocialSdk {
  public:
    virtual ~ISocialSdk() = default;
    virtual bool isInitialized() const = 0;
    // onInitComplete runs once the client has finished (or given up) starting.
    virtual void init(std::function<void()> onInitComplete) = 0;
    virtual void activateApp() = 0;
    virtual void logAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const AppEventParams& params) = 0;
};

}  // namespace platform
