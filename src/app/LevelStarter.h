#pragma once
// LevelStarter: starts one level once the first screens are up, as a level-select
// button does: the in-game window replaces the home window and the level flow
// starts the level.

#include "engine/Component.h"

class LevelStarter : public engine::Component {
  public:
    int level = 1;

    LevelStarter() = default;
    LevelStarter(const LevelStarter& o) : Component(o), level(o.level) {}

    void onUpdate() override;

  private:
    int frames_ = 0;
};
