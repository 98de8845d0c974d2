#pragma once
// CatchLesson: the first shots teach the one move a new player does not guess,
// catching the ball with the launcher. Until a ball has once come back onto the
// launcher after a shot, the launcher shows sideways arrows while the shot waits,
// and the first ball of each shot that comes down towards it does so in slow
// motion (game time scaled; the physics is the same) until it is caught or
// missed. Once caught, it is stored and never shown again; the play hints' close
// control ends it too.

#include <memory>

#include "engine/GameObject.h"
#include "engine/Ref.h"

class Controller;
class LevelSession;

class CatchLesson {
  public:
    // Stored as 1 once the player has caught a ball (or closed the hints).
    static constexpr const char* kLearntKey = "HintCatch";
    // How much slower the game runs while the ball comes down.
    static constexpr float kSlowScale = 0.2f;
    // The slow motion starts this long (game time) before the ball reaches the
    // launcher's line, and lasts at most this long in real time.
    static constexpr float kLeadSeconds = 0.8f;
    static constexpr float kLongestRealSeconds = 4.0f;

    static bool Learnt();
    // The player has caught a ball: no more lesson, now or later.
    static void MarkLearnt();

    // One frame of the level: `arrows` are the launcher's sideways arrows.
    void Update(LevelSession& session, const Controller* launcher, engine::GameObject* arrows);
    // The level ended or was left: normal speed, no arrows, a new start next time.
    void Stop(LevelSession& session, engine::GameObject* arrows);

  private:
    void endSlowMotion(LevelSession& session);

    // The session and the shot the slow motion was used in (once per shot).
    const LevelSession* usedIn_ = nullptr;
    int usedAtContinue_ = -1;
    engine::Ref<engine::GameObject> ball_;
    float realSeconds_ = 0;
};
