#pragma once
// Ball: keeps a ball in play at a controlled speed, never exactly along an axis
// nor for long nearly along one, and tells the level it was handed (its session) what it meets: a
// piece of the picture, the bottom line (the ball is out, one frame later) or the launcher.
//
// The ball is the only writer of its body's velocity: the launcher sends it off
// through Launch and Hold, and every physics step in play sets the velocity
// from the direction the physics gave it and the controlled speed. The slow-down
// (minSpeed, aVelcity) is set on the ball template, as the launch speed is on the
// launcher's.

#include <memory>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/Math.h"
#include "engine/async/Routine.h"
#include "gameplay/BallType.h"

namespace engine {
class Rigidbody2D;
}
class LevelSession;

class Ball : public engine::Component {
  public:
    // The ball template's physics layer: balls on it pass through each other.
    static constexpr int kLayer = 8;
    // A ball that leaves kNearAxisBounces bounces in a row within kNearAxisDegrees of
    // an axis would cross the playfield on one line for a long time (between a wall
    // and a piece, or the launcher and the picture): it is turned kAxisTurnDegrees
    // further from that axis, keeping the side it travels to.
    static constexpr float kNearAxisDegrees = 5.0f;
    static constexpr int kNearAxisBounces = 3;
    static constexpr float kAxisTurnDegrees = 10.0f;
    // Whether direction `d` (of length 1) lies within kNearAxisDegrees of an axis.
    static bool NearAxis(engine::Vec2 d);
    // `d` (of length 1, off both axes) turned kAxisTurnDegrees away from the axis it
    // is nearest to.
    static engine::Vec2 AwayFromAxis(engine::Vec2 d);

    BallType ballType = BallType::Recyle;
    engine::RoutineHandle recyleCor;
    engine::Rigidbody2D* rb = nullptr;
    bool isPlayEffects = false;
    // The velocity the ball had when play froze, given back by SetBallVelocity.
    engine::Vec2 velocity{0, 0};
    float minSpeed = 5.5f;
    float originalSpeed = 0;
    float aVelcity = 0.5f;
    bool isFirst = false;
    float speed = 0;
    float timer = 0;

    Ball() = default;
    // A copy keeps the editor settings; its body is found when it is created.
    Ball(const Ball& o)
        : Component(o), ballType(o.ballType), minSpeed(o.minSpeed), aVelcity(o.aVelcity) {}

    // Plays in `session` from now on (the launcher hands it over as it puts the ball in
    // play); the ball keeps it until it is put in play again.
    void Join(std::shared_ptr<LevelSession> session);
    void SetBallSpeed(float v);
    // Sends the ball off at `launchSpeed` along `direction`; the speed control keeps that
    // speed from the next physics step on, whatever the direction's length.
    void Launch(engine::Vec2 direction, float launchSpeed);
    // Keeps the ball still where it is, with no speed, until it is launched.
    void Hold();
    void RecyleBall();
    // The count-off RecyleBall asked for, now (once; nothing when none is pending).
    void finishRecycle();
    void OnGamePause();
    void SetBallVelocity();
    void OnRecyle();

    void onAwake() override;
    void onEnable() override;
    void onFixedUpdate() override;
    void onDisable() override;
    void onCollisionBegin(const engine::Collision2D& collision) override;

  private:
    engine::Routine recycle();
    bool playing() const;
    // Counts the bounces that leave the ball near an axis; turns it after too many.
    engine::Vec2 keepOffAxis(engine::Vec2 d);

    std::shared_ptr<LevelSession> session_;
    engine::Connection frozen_;
    // The direction the last physics step was given, and the bounces since then that
    // left the ball near an axis.
    engine::Vec2 lastDirection_{0, 0};
    int nearAxisBounces_ = 0;
    // Reached the bottom line, to be counted off in the next frame (or at the physics
    // step that comes first).
    bool recyclePending_ = false;
};
