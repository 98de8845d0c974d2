#include "gameplay/LevelSession.h"

#include "engine/EventLog.h"
#include "engine/Time.h"
#include "framework/EventArgs.h"
#include "framework/Game.h"
#include "gameplay/MessageType.h"
#include "media/AudioMgr.h"
#include "platform/Sdk_VibrationMgr.h"

// The game's managers, as the registry has them when they are asked for.
AudioMgr* LevelSession::Audio() const {
    return Game::GetMgr<AudioMgr>();
}

Vorn::Sdk_VibrationMgr* LevelSession::Haptics() const {
    return Game::GetMgr<Vorn::Sdk_VibrationMgr>();
}

void LevelSession::PlaySound(const char* name) const {
    if (AudioMgr* audio = Audio()) audio->TryPlay(name, true, 1, 1);
}

// The shot and the light keep the message names they are known by in the event
// log, whichever object carries them.
void LevelSession::Fire(engine::Vec2 direction) {
    IsFire = true;
    Vorn::logEvent("message", MessageTypeName(MessageType::Fire), direction);
    fired.emit(direction);
}

void LevelSession::BallAtLauncher() {
    ++catches;
    Vorn::logEvent("message", MessageTypeName(MessageType::ShowLight));
    ballAtLauncher.emit();
}

bool LevelSession::CanPause() const {
    if (paused || loading) return false;
    return state_ == GameState::Playing || (state_ == GameState::GameOver && celebrating);
}

void LevelSession::Pause() {
    pausedFrom = state_;
    state_ = GameState::GamePause;
    paused = true;
    ApplySpeed();
    engine::EventLog::write("level", "pause", {{"level", level_}});
}

void LevelSession::EndPause() {
    paused = false;
    ApplySpeed();
}

float LevelSession::PlaySeconds() const {
    return static_cast<float>(playSteps) * engine::Time::fixedDeltaTime();
}

void LevelSession::Step() {
    if (!Playing() || !IsFire || curBallNum <= 0) return;
    ++playSteps;
    ++shotSteps;
}

void LevelSession::Leave(std::function<void()> back) {
    leaving_.push_back(std::move(back));
}

void LevelSession::LeaveNow() {
    // What goes back may send more on its way: those wait for the next time.
    std::vector<std::function<void()>> now;
    now.swap(leaving_);
    for (auto& back : now) back();
}

bool LevelSession::CanFastForward() const {
    return Playing() && IsFire && curBallNum > 0 &&
           static_cast<float>(shotSteps) * engine::Time::fixedDeltaTime() >=
               kFastForwardAfterSeconds;
}

void LevelSession::SetFastForward(bool on) {
    if (on && !CanFastForward()) return;
    if (on == fastForward_) return;
    fastForward_ = on;
    engine::EventLog::write("level", on ? "fastForward" : "normalSpeed", {{"level", level_}});
    ApplySpeed();
}

void LevelSession::SetSlowMotion(float scale) {
    const float s = scale > 0 && scale < 1 ? scale : 1.0f;
    if (s == slowMotion_) return;
    slowMotion_ = s;
    ApplySpeed();
}

void LevelSession::EndShot() {
    shotSteps = 0;
    const bool changed = fastForward_ || slowMotion_ != 1;
    fastForward_ = false;
    slowMotion_ = 1;
    if (changed) ApplySpeed();
}

float LevelSession::Speed() const {
    if (paused) return 0;
    if (slowMotion_ != 1) return slowMotion_;
    return fastForward_ ? kFastForwardScale : 1.0f;
}

void LevelSession::ApplySpeed() const {
    engine::Time::setTimeScale(Speed());
}
