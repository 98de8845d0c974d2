#pragma once
// UIPause: the panel of the pause card shown over a paused level: resume,
// restart and home. Restart and home do what the in-game window's own
// controls do.

#include "framework/TypeName.h"
#include "ui/UISub.h"
#include "ui/WindowNames.h"

class UIPause : public Vorn::UISub {
  public:
    static constexpr const char* kWindowName = WindowNames::kPause;

    void Resume();
    void Restart();
    void Home();
};

VORN_TYPE_NAME(UIPause, "UIPause")
