#pragma once
// What the haptics gate asks of the frame-rate monitor. The monitor belongs to
// the media layer, which builds on this one, so the gate finds it in the
// registry under the monitor's own key and talks to it through this interface.

#include <cstdint>

#include "framework/TypeName.h"

namespace platform {

class IFrameRateSource {
  public:
    virtual ~IFrameRateSource() = default;
    // Average of the last `count` one-second samples, or defaultV while there are too few.
    virtual int32_t lastFps(int32_t count, int32_t defaultV) = 0;
};

}  // namespace platform

// Looked up under the monitor's key; the monitor implements the interface.
VORN_TYPE_NAME(platform::IFrameRateSource, "Vorn.FpsMgr")
