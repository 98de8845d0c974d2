#pragma once
// Short haptic pulses on game events, given only when vibration is switched on,
// the game runs smoothly and the last pulse is more than a cool-down old.

#include <cstdint>
#include <string_view>

#include "framework/HookList.h"
#include "framework/TypeName.h"
#include "framework/VornManager.h"

namespace Vorn {

class Sdk_VibrationMgr : public VornManager {
  public:
    enum class EHapticTypes : int32_t {
        Selection = 0,
        Success = 1,
        Warning = 2,
        Failure = 3,
        LightImpact = 4,
        MediumImpact = 5,
        HeavyImpact = 6,
    };
    friend constexpr std::string_view describeEnum(EHapticTypes t) {
        constexpr std::string_view names[] = {"Selection",  "Success",     "Warning",
                                              "Failure",    "LightImpact", "MediumImpact",
                                              "HeavyImpact"};
        auto i = static_cast<int32_t>(t);
        return i >= 0 && i < 7 ? names[i] : std::string_view("Unknown");
    }

    // Below this recent average no pulse is given.
    static constexpr int32_t kMinFps = 30;

    float Timer = 0;
    float cd = 0.25f;

    Sdk_VibrationMgr();
    ~Sdk_VibrationMgr() override;

    void Shake(EHapticTypes hapticTypes);
    // Advances the cool-down clock by the frame's scaled time.
    void Update();
    void Dispose() override;

  private:
    void unhook();
    HookList::Id hook_ = 0;
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::Sdk_VibrationMgr, "Vorn.Sdk_VibrationMgr")
