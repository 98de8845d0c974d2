#pragma once
// UIGame: the panel of the in-game window: level number, revealed share of the
// picture, and the home, restart, pause and skip controls (skip only while the
// level plays and a rewarded video is ready), and the fast-forward control once
// the shot's balls have been in play for a while.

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
    // The fast-forward control, and what of it shows that it is on.
    engine::Ref<engine::GameObject> fastForward;
    engine::Ref<engine::GameObject> fastForwardOn;

    UIGame() = default;
    UIGame(const UIGame& o)
        : UISub(o),
          levelText(o.levelText),
          percentText(o.percentText),
          skip(o.skip),
          skipGame(o.skipGame),
          fastForward(o.fastForward),
          fastForwardOn(o.fastForwardOn) {}

    void Init();
    void UpdateCurGameProgress(int32_t progress);
    void OnGamePause();
    void OnGameReset();
    // The pause control: holds the level under the pause card.
    void OnPause();
    void Skip();
    void SkipSuccess();
    void SkipFail();
    // The fast-forward control: doubles game time for the rest of the shot, or
    // back to normal speed.
    void ToggleFastForward();

    void onStart() override;
    void onUpdate() override;
    void OnShowing() override { Init(); }

  private:
    // A rewarded video was ready when the window was shown (or the level restarted).
    bool skipOffered_ = false;
    // The session the bar shows.
    uint64_t session_ = 0;
};

VORN_TYPE_NAME(UIGame, "UIGame")
