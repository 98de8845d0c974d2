#pragma once
// StartBalls: puts a given number of balls in play whenever a level starts, fired
// by the launcher in a fan as the level's shot (the --balls option).

#include "engine/Component.h"

class StartBalls : public engine::Component {
  public:
    int balls = 1;

    StartBalls() = default;
    StartBalls(const StartBalls& o) : Component(o), balls(o.balls) {}

    void onUpdate() override;

  private:
    bool playing_ = false;
};
