#pragma once
// Haptics for a machine without a vibration motor: each pulse is a line of the
// event log (kind "haptic", named after the preset).

#include "platform/haptics/Haptics.h"

namespace platform {

class DesktopHaptics : public IHaptics {
  public:
    void play(HapticPreset preset) override;
    int played() const { return played_; }

  private:
    int played_ = 0;
};

}  // namespace platform
