#pragma once
// StartBalls: puts a given number of balls in play whenever a level starts, fired
// by the launcher in a fan as the level's shot (--balls); with `hold`, keeps that
// many in play until the level ends, every ball lost replaced from the launcher
// in the frame after it left (--hold-balls), for measuring a level under load.

#include "engine/Component.h"

class StartBalls : public engine::Component {
  public:
    int balls = 1;
    bool hold = false;

    StartBalls() = default;
    StartBalls(const StartBalls& o) : Component(o), balls(o.balls), hold(o.hold) {}

    void onUpdate() override;

  private:
    bool playing_ = false;
};
