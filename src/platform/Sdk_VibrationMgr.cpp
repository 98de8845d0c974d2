/*
 * Times haptic pulses with a clock that a per-frame hook advances, and passes the permitted ones
 * to the platform's haptics service.
 */
#include "platform/Sdk_VibrationMgr.h"

#include "engine/Time.h"
#include "framework/Game.h"
#include "platform/FrameRateSource.h"
#include "platform/PlatformServices.h"
#include "platform/ProfileSwitches.h"

namespace Vorn {

Sdk_VibrationMgr::Sdk_VibrationMgr() {
    cd = 0.25f;
    hook_ = Game::onUpdate.add([this] { Update(); });
}

// The per-frame hook outlives the manager otherwise and would call into freed memory.
Sdk_VibrationMgr::~Sdk_VibrationMgr() {
    unhook();
}

void Sdk_VibrationMgr::Update() {
    Timer += engine::Time::deltaTime();
}

void Sdk_VibrationMgr::Shake(EHapticTypes hapticTypes) {
    // With no monitor, or too few samples, 40 stands in and passes the minimum of 30.
    int32_t fps = 40;
    if (auto* monitor = Game::GetMgr<platform::IFrameRateSource>()) fps = monitor->lastFps(5, 40);
    if (fps < kMinFps) return;
    if (!platform::ProfileSwitches::isVibOn()) return;
    // Exactly 0.25 is still too early. Requests refused by any check leave the clock running.
    if (Timer <= cd) return;
    Timer = 0;
    platform::PlatformServices::instance().haptics().play(
        static_cast<platform::HapticPreset>(hapticTypes));
}

void Sdk_VibrationMgr::Dispose() {
    VornManager::Dispose();
    unhook();
}

void Sdk_VibrationMgr::unhook() {
    if (hook_) Game::onUpdate.remove(hook_);
    // Zero marks the hook as removed, so the destructor can follow Dispose without removing it
    // twice.
    hook_ = 0;
}

}  // namespace Vorn
