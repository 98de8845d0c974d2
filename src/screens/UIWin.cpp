#include "screens/UIWin.h"

#include <algorithm>
#include <string>

#include "engine/Settings.h"
#include "engine/WallClock.h"
#include "engine/ui/Button.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameConst.h"
#include "platform/SdkMgr.h"
#include "screens/LevelFlow.h"
#include "screens/ScreenText.h"
#include "ui/WidgetActions.h"
#include "ui/WindowNames.h"

namespace {

void setInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.get()) b->interactable = on;
}

// The minute of the hour now, on the engine's clock (simulated in headless runs).
int localMinute() {
    return engine::WallClock::localNow().tm_min;
}

}  // namespace

void UIWin::OnShowing() {
    BackToCard();
    // An offer that cannot be served stays hidden: where the platform shows no ads
    // (the desktop) the card has no row for it.
    SdkMgr* sdk = SdkMgr::Instance();
    const bool offer = sdk && sdk->isCanShowAd;
    if (engine::Button* b = adBtn.get()) b->gameObject().setActive(offer);
    setInteractable(adBtn, true);
    ScreenText::set(coinText, std::to_string(static_cast<int>(LevelFlow::CurRankCoin())));
    ScreenText::set(multipleCoinText, "X3");
    ScreenText::set(levelComplete, ScreenText::localized(LocalizeKey::LevelComplete));
    ScreenText::set(Continue, ScreenText::localized(LocalizeKey::Continue));
    layOut(showStars(), offer);
}

namespace {
// The card's rows, in canvas units: the top part down to the box of why, a line of
// it, the coins' row, the gaps, and the continue row from the bottom edge.
constexpr float kWhyTop = 440, kWhyPadding = 14, kLine = 72, kCoinsRow = 110, kGap = 30,
                kContinueRow = 215;
}  // namespace

void UIWin::layOut(size_t lines, bool offer) {
    const float whyHeight =
        2 * kWhyPadding + kLine * static_cast<float>(std::max<size_t>(1, lines));
    if (engine::RectTransform* w = why.get()) w->setSizeDelta({w->sizeDelta.x, whyHeight});
    const float coinsTop = kWhyTop + whyHeight + kGap;
    if (engine::RectTransform* c = coins.get())
        c->setAnchoredPosition({c->anchoredPosition.x, -(coinsTop + kCoinsRow / 2)});
    // The controls hang from the card's bottom edge.
    if (engine::RectTransform* p = panel.get())
        p->setSizeDelta({p->sizeDelta.x, coinsTop + kCoinsRow + kGap + kContinueRow +
                                             (offer ? adRowHeight : 0.0f)});
}

size_t UIWin::showStars() {
    const std::optional<LevelStars::Result> result = LevelFlow::Finished();
    const int earned = result ? result->stars : LevelStars::kMax;
    for (size_t i = 0; i < stars.size(); ++i)
        if (engine::GameObject* s = stars[i].get()) s->setActive(static_cast<int>(i) < earned);
    // The headline follows the stars.
    const char* headline = "Amazing";
    if (result && result->skipped)
        headline = "StarsSkipped";
    else if (earned == 2)
        headline = "StarsGreat";
    else if (earned <= 1)
        headline = "StarsGood";
    ScreenText::set(amazing, ScreenText::localized(std::string(headline)));

    for (auto& line : reasons)
        if (engine::GameObject* l = line.get()) l->setActive(false);
    if (!result) return 0;
    size_t line = 0;
    if (result->skipped) {
        reason(line++, ScreenText::localized("StarsSkipNone"), false);
    } else if (result->par > 0) {
        reason(
            line++,
            ScreenText::format(ScreenText::localized("StarsTime"),
                               ScreenText::clock(result->seconds), ScreenText::clock(result->par)),
            result->seconds <= result->par);
    } else {
        reason(line++,
               ScreenText::format(ScreenText::localized("StarsNoPar"),
                                  ScreenText::clock(result->seconds)),
               true);
    }
    if (result->losses > 0)
        reason(line++,
               ScreenText::format(ScreenText::localized("StarsLosses"),
                                  std::to_string(result->losses)),
               false);
    if (result->best > result->stars)
        reason(line++,
               ScreenText::format(ScreenText::localized("StarsBest"), std::to_string(result->best)),
               true);
    return line;
}

void UIWin::reason(size_t index, const std::string& text, bool good) {
    if (index >= reasons.size()) return;
    engine::GameObject* line = reasons[index].get();
    if (!line) return;
    line->setActive(true);
    if (auto* rt = line->getComponent<engine::RectTransform>())
        rt->setAnchoredPosition(
            {0, -(kWhyPadding + kLine / 2 + kLine * static_cast<float>(index))});
    if (engine::GameObject* t = line->find("Text"))
        if (auto* widget = t->getComponent<engine::Text>()) widget->setText(text);
    if (engine::GameObject* yes = line->find("Yes")) yes->setActive(good);
    if (engine::GameObject* no = line->find("No")) no->setActive(!good);
}

void UIWin::ViewPicture() {
    if (engine::RectTransform* p = panel.get()) p->gameObject().setActive(false);
    if (engine::GameObject* d = dim.get()) d->setActive(false);
    if (engine::GameObject* v = pictureView.get()) v->setActive(true);
}

void UIWin::BackToCard() {
    if (engine::GameObject* v = pictureView.get()) v->setActive(false);
    if (engine::GameObject* d = dim.get()) d->setActive(true);
    if (engine::RectTransform* p = panel.get()) p->gameObject().setActive(true);
}

bool UIWin::ViewingPicture() const {
    engine::GameObject* v = pictureView.get();
    return v && v->activeSelf();
}

void UIWin::SeeAd() {
    setInteractable(adBtn, false);
    LevelFlow::PlayWinEffect(false);
    SdkMgr* sdk = SdkMgr::Instance();
    if (!sdk) return;
    engine::Ref<UIWin> self(this);
    // Wraps a member function as a callback that looks the panel up again when it runs, so an
    // answer arriving after the panel is gone does nothing.
    auto call = [self](void (UIWin::*fn)()) {
        return [self, fn] {
            if (UIWin* me = self.get()) (me->*fn)();
        };
    };
    sdk->ShowRewardVideoAd(call(&UIWin::AdDidSuccess), call(&UIWin::AdDidFail),
                           call(&UIWin::LoadFail));
}

void UIWin::AdDidSuccess() {
    EventCenter::Broadcast(MessageType::MultipleCoin);
}

void UIWin::AdDidFail() {}

void UIWin::LoadFail() {
    setInteractable(adBtn, true);
}

void UIWin::OnContinue() {
    LevelFlow::PlayWinEffect(false);
    // Past the last level (the level just won was level 113): back to the home window.
    if (LevelFlow::CurrentLevel() > GameConst::MaxLevel) {
        Brisko::WidgetActions::createWindow(WindowNames::kHome);
        Brisko::WidgetActions::closeWindow("qtz-界面界面");
    }
    EventCenter::Broadcast(MessageType::GameStart);
    SdkMgr* sdk = SdkMgr::Instance();
    if (sdk) sdk->AppAnalytics("ContinueGame", "继续游戏", 0);
    if (IsCanPlay() && sdk) sdk->ShowInterstitialAd();
}

// Not a pure query: a true answer also stores the current minute.
bool UIWin::IsCanPlay() {
    return IsCanPlayAt(localMinute());
}

// With 16 stored, a call at minute 17 stores 17 and returns true; a second call at 17 returns
// false and writes nothing.
bool UIWin::IsCanPlayAt(int minute) {
    auto& settings = engine::Settings::instance();
    const int stored = settings.getInt(kTimeKey, 0);
    if (stored != 0 && minute == stored) return false;
    settings.setInt(kTimeKey, minute);
    return true;
}
