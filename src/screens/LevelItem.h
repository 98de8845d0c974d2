#pragma once
// LevelItem: one level button of the level-select pages; shows its number and
// starts its level. A tap on a locked level shakes the button and plays the
// locked sound, so the tap is seen to have arrived.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/async/Routine.h"
#include "engine/ui/PointerEvents.h"

class LevelItem : public engine::Component, public engine::IPointerClickHandler {
  public:
    static constexpr float kShakeSeconds = 0.35f;
    static constexpr float kShakeAmplitude = 18.0f;  // canvas units

    int32_t lv = 0;

    LevelItem() = default;
    LevelItem(const LevelItem& o) : engine::Component(o), lv(o.lv) {}

    void InitLevel(int32_t level);
    void StartGame();
    // The feedback of a tap on a locked level.
    void Locked();
    bool Shaking() const { return shake_.isRunning(); }

    void onPointerClick(const engine::PointerData& e) override;
    void onDisable() override;

  private:
    engine::Routine shake();
    void settle();
    engine::RoutineHandle shake_;
    engine::Vec2 rest_{0, 0};
};
