#pragma once
// LevelItem: one level button of the level-select pages; shows its number and
// starts its level.

#include <cstdint>

#include "engine/Component.h"

class LevelItem : public engine::Component {
  public:
    int32_t lv = 0;

    LevelItem() = default;
    LevelItem(const LevelItem& o) : engine::Component(o), lv(o.lv) {}

    void InitLevel(int32_t level);
    void StartGame();
};
