/*
 * Runs an endless routine that counts the frames passed in roughly one second and turns them into
 * a whole-number rate. Each rate goes through AddMeasurement, which appends it to a bounded list
 * and periodically fires a recent average on the bus. lastFps and averageFpsSinceStart read that
 * same list, and quitting stores the average and empties it.
 */
#include "media/FpsMgr.h"

#include <cmath>

#include "engine/Settings.h"
#include "engine/async/Scheduler.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "services/DelegateMgr.h"

namespace Vorn {

void FpsMgr::onAwake() {
    MonoSingleton::onAwake();
    fpsList.clear();
    UpdateCounter();
    // The loop runs on the scheduler's timing, not on the object, so it keeps
    // measuring while the object is switched off.
    if (!Log::useLog) gameObject().setActive(false);
}

void FpsMgr::UpdateCounter() {
    if (engine::Scheduler* scheduler = engine::Scheduler::tryCurrent())
        scheduler->startRoutine(lifetime(), measure());
    else
        engine::EngineLog::error(
            "FpsMgr: no scheduler is running, so the frame rate is not measured");
}

engine::Routine FpsMgr::measure() {
    for (;;) {
        const engine::Clock& clock = engine::Scheduler::current().clock();
        int frame0 = clock.frameCount();
        double time0 = clock.realTime();
        co_await engine::delayMs(1000);
        // The clock is fetched again after the wait instead of keeping a reference across the
        // suspension.
        const engine::Clock& now = engine::Scheduler::current().clock();
        timeDelta = static_cast<float>(now.realTime() - time0);
        frameDelta = static_cast<float>(now.frameCount() - frame0);
        // A clock that did not move gives no rate; skip rather than divide by zero.
        if (!(timeDelta > 0)) continue;
        // Divides by the time really elapsed, as the wait can overrun: 60 frames in 1.02 seconds
        // give 58.8, kept as 58.
        AddMeasurement(static_cast<int32_t>(std::floor(frameDelta / timeDelta)));
    }
}

void FpsMgr::AddMeasurement(int32_t value) {
    fps = value;
    if (fpsList.size() > kMaxSamples) fpsList.pop_front();
    fpsList.push_back(fps);
    if (++setFPsCounter > 5) {
        setFPsCounter = 0;
        int32_t v = lastFps(5, -1);
        // The test drops both the -1 that means too few samples and an average of zero.
        if (v > 0 && Game::Exists())
            if (auto* bus = Game::GetMgr<DelegateMgr>()) bus->Fire(FpsMeasurement{this, v});
    }
}

int32_t FpsMgr::lastFps(int32_t count, int32_t defaultV) {
    // The list must hold more than count samples, not just as many: with exactly 5 stored, asking
    // for 5 returns the default.
    if (count <= 0 || static_cast<size_t>(count) >= fpsList.size()) return defaultV;
    float sum = 0;
    auto it = fpsList.rbegin();
    for (int32_t i = 0; i < count; ++i, ++it) sum += static_cast<float>(*it);
    return static_cast<int32_t>(std::floor(sum / static_cast<float>(count)));
}

int32_t FpsMgr::averageFpsSinceStart() const {
    // Needs at least 31 samples, otherwise -1. The average covers what the list still holds, so in
    // a long run the earliest samples no longer count.
    if (fpsList.size() <= 30) return -1;
    float sum = 0;
    for (int32_t v : fpsList) sum += static_cast<float>(v);
    return static_cast<int32_t>(std::floor(sum / static_cast<float>(fpsList.size())));
}

void FpsMgr::onApplicationQuit() {
    if (fpsList.size() <= 30) return;
    // The average has to be taken before the list is cleared; once cleared, a repeated call
    // returns early and leaves the stored value alone.
    engine::Settings::instance().setInt(kFpsKey, averageFpsSinceStart());
    fpsList.clear();
    engine::Settings::instance().flush();
}

}  // namespace Vorn
