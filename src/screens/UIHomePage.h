#pragma once
// UIHomePage: the panel of the home window: the tap-to-play prompt, and the
// tap that starts the current level.

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "ui/UISub.h"

#include "engine/ui/Text.h"

class UIHomePage : public Vorn::UISub {
  public:
    engine::Ref<engine::Text> tapToPlay;

    UIHomePage() = default;
    UIHomePage(const UIHomePage& o) : UISub(o), tapToPlay(o.tapToPlay) {}

    void GameStart();

    void onStart() override;
    void OnShowing() override {}
};

VORN_TYPE_NAME(UIHomePage, "UIHomePage")
