/*
 * Logs haptic pulses under their preset names and counts them.
 */
#include "platform/haptics/DesktopHaptics.h"

#include <string>

#include "engine/EventLog.h"

namespace platform {

std::string_view hapticPresetName(HapticPreset preset) {
    // Must follow the order of the enum, since the preset's value is the index.
    static constexpr std::string_view names[kHapticPresetCount] = {
        "Selection", "Success", "Warning", "Failure", "LightImpact", "MediumImpact", "HeavyImpact"};
    // A number cast to the enum may lie outside it: 7 or -1 gives "Unknown".
    int i = static_cast<int>(preset);
    return i >= 0 && i < kHapticPresetCount ? names[i] : std::string_view("Unknown");
}

void DesktopHaptics::play(HapticPreset preset) {
    ++played_;
    engine::EventLog::write("haptic", hapticPresetName(preset),
                            {{"type", static_cast<int>(preset)}});
}

}  // namespace platform
