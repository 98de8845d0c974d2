#pragma once
// The haptics layer: seven preset pulses, played by whatever the device offers.

#include <string_view>

namespace platform {

// Presets in the order the game numbers its haptic types.
enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact
};
inline constexpr int kHapticPresetCount = 7;

std::string_view hapticPresetName(HapticPreset preset);

class IHaptics {
  public:
    virtual ~IHaptics() = default;
    virtual void play(HapticPreset preset) = 0;
};

}  // namespace platform
