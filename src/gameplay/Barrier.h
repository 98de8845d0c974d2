#pragma once
// Barrier: a falling multiplier gate. It shows its number, falls straight down
// at `dropSpeed`, and goes back to the pool one frame after it reaches the
// bottom line or the launcher (which does the splitting itself).
//
// A gate with a body falls by the physics, step by step, so it meets the
// launcher at the same step whatever the frame rate or the game's speed; the
// body's interpolation shows it between steps. One without a body is moved
// every frame instead.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/async/Routine.h"

class LevelSession;
namespace engine {
class Rigidbody2D;
}

enum class BarrierType : int32_t {
    None = 0,
    MultipleBalls = 1,
};

class Barrier : public engine::Component {
  public:
    BarrierType barrierType = BarrierType::MultipleBalls;
    // Number pictures by index (n - 1) / 2: a sprite name each, shown on the child
    // "num", or a text when the child draws text instead.
    std::vector<std::string> numberSpeite;
    float dropSpeed = 2.0f;

    Barrier() = default;
    Barrier(const Barrier& o)
        : Component(o),
          barrierType(o.barrierType),
          numberSpeite(o.numberSpeite),
          dropSpeed(o.dropSpeed) {}

    int32_t BallNum() const { return ballNum; }
    void BallNum(int32_t v) { ballNum = v; }
    void SetBarrierInfo(int num);
    // Falls in `session` from now on (the level flow hands it over as it drops the gate).
    void Join(std::shared_ptr<LevelSession> session) { session_ = std::move(session); }
    void Init();
    // Back to the pool, as the trigger asked for (once; nothing when it did not).
    void leave();
    // Index into numberSpeite for a gate number.
    static int PictureIndex(int num) { return (num - 1) / 2; }

    void onAwake() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onDisable() override;
    void onTriggerBegin(engine::Collider2D& other) override;

  private:
    engine::Routine remove();
    int32_t ballNum = 0;
    engine::RoutineHandle removing_;
    std::shared_ptr<LevelSession> session_;
    engine::Rigidbody2D* body_ = nullptr;
    // Caught or past the bottom line: back to the pool in the next frame (or at the
    // physics step that comes first).
    bool leaving_ = false;
};
