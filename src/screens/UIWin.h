#pragma once
// UIWin: the panel of the win window: the stars the level earned and why (its
// time against its par, its continues, the best it keeps), the level's coins, an
// offer to triple them for a rewarded video (only when one is ready), the
// continue control that starts the next level (with at most one interstitial
// per clock minute), and a look at the finished picture with the card out of
// the way until a tap brings it back.

#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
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
    // The card, the box of why and the coins' row below it (laid out for the lines
    // shown), and the height of the offer's row, left out where no offer shows.
    engine::Ref<engine::RectTransform> panel;
    engine::Ref<engine::RectTransform> why;
    engine::Ref<engine::RectTransform> coins;
    float adRowHeight = 0;
    // The dimming behind the card, and what covers the picture while it shows.
    engine::Ref<engine::GameObject> dim;
    engine::Ref<engine::GameObject> pictureView;
    // What shows each star earned, in order, and the lines of why.
    std::vector<engine::Ref<engine::GameObject>> stars;
    std::vector<engine::Ref<engine::GameObject>> reasons;

    UIWin() = default;
    UIWin(const UIWin& o)
        : UISub(o),
          coinText(o.coinText),
          multipleCoinText(o.multipleCoinText),
          adBtn(o.adBtn),
          amazing(o.amazing),
          levelComplete(o.levelComplete),
          Continue(o.Continue),
          panel(o.panel),
          why(o.why),
          coins(o.coins),
          adRowHeight(o.adRowHeight),
          dim(o.dim),
          pictureView(o.pictureView),
          stars(o.stars),
          reasons(o.reasons) {}

    void SeeAd();
    void OnContinue();
    void AdDidSuccess();
    void AdDidFail();
    void LoadFail();
    bool IsCanPlay();
    // IsCanPlay for a given minute of the hour (0 to 59).
    bool IsCanPlayAt(int minute);
    // The card makes way for the finished picture; a tap (or back) brings it back.
    void ViewPicture();
    void BackToCard();
    bool ViewingPicture() const;

    void OnShowing() override;

  private:
    // The stars and why; the number of lines of why.
    size_t showStars();
    // The line at `index` says `text`, with a tick or a cross.
    void reason(size_t index, const std::string& text, bool good);
    // The card's height and the box's for `lines` lines, with the offer's row or not.
    void layOut(size_t lines, bool offer);
};

VORN_TYPE_NAME(UIWin, "UIWin")
