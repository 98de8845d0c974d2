#pragma once
// UIHomePage: the panel of the home window: the tap-to-play prompt with the
// number of the level it starts, and the tap that starts it.

#include <string>

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "ui/UISub.h"

#include "engine/ui/Text.h"

class UIHomePage : public Vorn::UISub {
  public:
    engine::Ref<engine::Text> tapToPlay;
    // "Level 5" under the prompt: the level a tap starts.
    engine::Ref<engine::Text> levelText;

    UIHomePage() = default;
    UIHomePage(const UIHomePage& o) : UISub(o), tapToPlay(o.tapToPlay), levelText(o.levelText) {}

    void GameStart();
    // Shows the level a tap starts now. It follows the level flow while the home
    // screen shows: a win recorded as the player returns home moves it on.
    void ShowLevel();

    void onStart() override;
    void onUpdate() override { ShowLevel(); }
    void OnShowing() override { ShowLevel(); }

  private:
    std::string shown_;
};

VORN_TYPE_NAME(UIHomePage, "UIHomePage")
