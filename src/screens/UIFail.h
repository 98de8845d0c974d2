#pragma once
// UIFail: the panel of the fail window: an 8-second countdown during which the
// player may continue the level through a rewarded video; at zero the loss is
// final and the home window opens.

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "ui/UISub.h"

#include "engine/GameObject.h"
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

    UIFail() = default;
    UIFail(const UIFail& o)
        : UISub(o),
          continueGame(o.continueGame),
          noThanks(o.noThanks),
          time(o.time),
          continueBtn(o.continueBtn) {}

    void ContinueGame();
    void ReturnLobby();
    void ReturnHomePage();
    void ContinueGameSuccess();
    void ContinueGameFail();
    void LoadAdFail();

    void onStart() override;
    void onUpdate() override;
    void OnShowing() override;

  private:
    void showTime();
};

VORN_TYPE_NAME(UIFail, "UIFail")
