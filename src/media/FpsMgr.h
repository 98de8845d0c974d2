#pragma once
// Measures the frame rate once a second for the whole run, keeps the recent
// samples for those who ask (haptics give no pulse on a slow device), publishes
// the recent average every sixth sample, and stores the run's average on quit.

#include <cstdint>
#include <list>
#include <utility>

#include "engine/async/Routine.h"
#include "framework/MonoSingleton.h"
#include "framework/TypeName.h"
#include "platform/FrameRateSource.h"

namespace Vorn {

class FpsMgr : public MonoSingleton<FpsMgr>, public platform::IFrameRateSource {
  public:
    // The list is trimmed before each append, so it settles at this plus one.
    static constexpr size_t kMaxSamples = 600;
    static constexpr const char* kFpsKey = "Fps";

    float timeDelta = 0;
    float frameDelta = 0;
    int32_t setFPsCounter = 0;
    int32_t fps = 0;
    std::list<int32_t> fpsList;

    FpsMgr() = default;
    FpsMgr(const FpsMgr& other) : MonoSingleton(other), platform::IFrameRateSource(other) {}

    int32_t lastFps(int32_t count, int32_t defaultV) override;
    int32_t averageFpsSinceStart() const;
    // Starts the measuring loop and returns at once.
    void UpdateCounter();
    // One finished measurement: keeps it and publishes every sixth.
    void AddMeasurement(int32_t value);

    int executionOrder() const override { return ScriptsOrder::FpsMgr.order; }
    void onAwake() override;
    void onApplicationQuit() override;

  private:
    engine::Routine measure();
};

// The bus payload: the monitor and its recent average.
using FpsMeasurement = std::pair<FpsMgr*, int32_t>;

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::FpsMgr, "Vorn.FpsMgr")
VORN_TYPE_NAME(Vorn::FpsMeasurement, "System.ValueTuple`2")
