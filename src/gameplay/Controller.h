#pragma once
// Controller: the launcher. It places the level's first ball, shoots it when
// the level's shot is fired, splits every ball in play when it catches a
// multiplier gate, counts the balls in play and the shots left (in the level's
// session), takes back the balls that leave, and flashes its light when a ball
// comes back to it. Every ball it puts in play is handed the session.

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/async/Routine.h"

class LevelSession;
class ObjectPoolMgr;

class Controller : public engine::Component {
  public:
    // Splitting stops adding balls once this many are in play (241 at most).
    static constexpr int kSplitCap = 240;

    engine::Vec3 Direction{0, 0, 0};
    int32_t count = 3;
    static constexpr int32_t ballNums = 1;
    float ballSpeed = 0;  // the launcher template's tuning
    engine::Vec3 touchStartPos{0, 0, 0};
    engine::Ref<engine::GameObject> OrginalBall;
    engine::Ref<engine::GameObject> light;
    bool isShow = false;
    engine::RoutineHandle showLight;

    Controller() = default;
    Controller(const Controller& o)
        : Component(o), count(o.count), ballSpeed(o.ballSpeed), light(o.light) {}

    // Balls in play (or waiting) and shots left in the level; 0 before any level.
    int32_t CurBallNum() const;
    void CurBallNum(int32_t v);
    int32_t CurFireTimes() const;
    void CurFireTimes(int32_t v);
    int32_t Count() const { return count; }
    void Count(int32_t v) { count = v; }

    // Plays in `session` from now on: shoots when its shot is fired, lights up when a
    // ball comes back, takes back the balls that leave.
    void Join(std::shared_ptr<LevelSession> session);
    void OnGameStart();
    void ShootBall(engine::Vec2 dir);
    // Fires the waiting ball and `n - 1` more from the same spot, fanned out upwards,
    // using the level's shot: `n` balls in play at once (a start-up option and the
    // benchmarks use it). Does nothing when the shot is spent.
    void LaunchBalls(int n);
    // Puts `n` more balls in play from the launcher, fanned out upwards as LaunchBalls
    // does, without using a shot (a start-up option keeps a number of balls in play).
    void AddBalls(int n);
    int SplitBall(int num);
    void FireBall(int num, int index, engine::Vec3 pos);
    // A ball out of play: counted off, and back in the pool (a ball of the kind that
    // is not pooled is only switched off).
    void PutBall(engine::GameObject* ball);
    void PutAllBalls();
    void PutBallWithoutEffect();
    void ShowEffect();
    engine::GameObject* GetBall();

    void onEnable() override;
    void onTriggerBegin(engine::Collider2D& other) override;

  private:
    engine::Routine ShowLight();
    ::ObjectPoolMgr* pools() const;
    // A ball taken from the pool, handed the session.
    engine::GameObject* takeBall();
    void playSound(const char* name) const;

    std::shared_ptr<LevelSession> session_;
    std::vector<engine::Connection> listening_;
};
