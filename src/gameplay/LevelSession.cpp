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
    engine::Time::setTimeScale(0);
    engine::EventLog::write("level", "pause", {{"level", level_}});
}

void LevelSession::EndPause() {
    paused = false;
    engine::Time::setTimeScale(1);
}
