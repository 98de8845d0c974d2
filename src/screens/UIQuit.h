#pragma once
// UIQuit: the panel of the card that asks before the game quits (back on the
// home screen): quit, or stay.

#include "framework/TypeName.h"
#include "ui/UISub.h"
#include "ui/WindowNames.h"

class UIQuit : public Vorn::UISub {
  public:
    static constexpr const char* kWindowName = WindowNames::kQuit;

    void Quit();
    void Stay();
};

VORN_TYPE_NAME(UIQuit, "UIQuit")
