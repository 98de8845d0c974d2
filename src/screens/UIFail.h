#pragma once
// UIFail: the panel of the fail window: an 8-second countdown during which the
// player may continue the level through a rewarded video; at zero the loss is
// final and the home window opens. Retry replays the level at once and home
// leaves it at once, so nobody has to wait for the countdown. Without a video
// to offer, the card closes up over the continue control's row.

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "ui/UISub.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/WindowNames.h"

class UIFail : public Vorn::UISub {
  public:
    static constexpr const char* kWindowName = WindowNames::kFail;

    engine::Ref<engine::Text> continueGame;
    engine::Ref<engine::Text> noThanks;
    engine::Ref<engine::Text> time;
    engine::Ref<engine::GameObject> continueBtn;
    float timer = 0;
    bool isStart = false;
    float allTime = 8;
    // The card, and how much shorter it is without the continue control's row.
    engine::Ref<engine::RectTransform> panel;
    float adRowHeight = 0;

    UIFail() = default;
    UIFail(const UIFail& o)
        : UISub(o),
          continueGame(o.continueGame),
          noThanks(o.noThanks),
          time(o.time),
          continueBtn(o.continueBtn),
          panel(o.panel),
          adRowHeight(o.adRowHeight) {}

    void ContinueGame();
    void ReturnLobby();
    void ReturnHomePage();
    void ContinueGameSuccess();
    void ContinueGameFail();
    void LoadAdFail();
    // Ends the countdown and replays the lost level at once.
    void Retry();

    void onStart() override;
    void onUpdate() override;
    void OnShowing() override;

  private:
    void showTime();
    void fitCard(bool withContinue);
    float fullHeight_ = -1;
};

VORN_TYPE_NAME(UIFail, "UIFail")
