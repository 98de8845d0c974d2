#pragma once
// UIGame: the panel of the in-game window: level number, revealed share of the
// picture, and the home, restart, pause and skip controls (skip only when a
// rewarded video is ready).

#include <cstdint>

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "ui/UISub.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/WindowNames.h"

class UIGame : public Vorn::UISub {
  public:
    static constexpr const char* kWindowName = WindowNames::kGame;

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> percentText;
    engine::Ref<engine::GameObject> skip;
    bool isPaused = false;
    int32_t curLevel = 0;
    engine::Ref<engine::Text> skipGame;

    UIGame() = default;
    UIGame(const UIGame& o)
        : UISub(o),
          levelText(o.levelText),
          percentText(o.percentText),
          skip(o.skip),
          skipGame(o.skipGame) {}

    void Init();
    void UpdateCurGameProgress(int32_t progress);
    void OnGamePause();
    void OnGameReset();
    // The pause control: holds the level under the pause card.
    void OnPause();
    void Skip();
    void SkipSuccess();
    void SkipFail();

    void onStart() override;
    void OnShowing() override { Init(); }
};

VORN_TYPE_NAME(UIGame, "UIGame")
