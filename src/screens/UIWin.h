#pragma once
// UIWin: the panel of the win window: the level's coins, an offer to triple
// them for a rewarded video, and the continue control that starts the next
// level (with at most one interstitial per clock minute).

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "ui/UISub.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/WindowNames.h"

class UIWin : public Vorn::UISub {
  public:
    static constexpr const char* kWindowName = WindowNames::kWin;
    static constexpr const char* kTimeKey = "Time";

    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> multipleCoinText;
    engine::Ref<engine::Button> adBtn;
    engine::Ref<engine::Text> amazing;
    engine::Ref<engine::Text> levelComplete;
    engine::Ref<engine::Text> Continue;

    UIWin() = default;
    UIWin(const UIWin& o)
        : UISub(o),
          coinText(o.coinText),
          multipleCoinText(o.multipleCoinText),
          adBtn(o.adBtn),
          amazing(o.amazing),
          levelComplete(o.levelComplete),
          Continue(o.Continue) {}

    void SeeAd();
    void OnContinue();
    void AdDidSuccess();
    void AdDidFail();
    void LoadFail();
    bool IsCanPlay();
    // IsCanPlay for a given minute of the hour (0 to 59).
    bool IsCanPlayAt(int minute);

    void OnShowing() override;
};

VORN_TYPE_NAME(UIWin, "UIWin")
