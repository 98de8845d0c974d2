/*
 * Fills the win panel and carries out its two choices. The video path locks the ad button, hands
 * the SDK three callbacks and broadcasts MultipleCoin from the success one; the continue path
 * broadcasts GameStart and may then show an interstitial. A failed load unlocks the button again,
 * and so does each new showing. The minute of the last permitted interstitial sits in the engine
 * settings under kTimeKey, so it does not belong to one panel instance.
 */
#include "screens/UIWin.h"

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
    setInteractable(adBtn, true);
    // The cast drops any fraction, so 12.9 coins would read as 12.
    ScreenText::set(coinText, std::to_string(static_cast<int>(LevelFlow::CurRankCoin())));
    ScreenText::set(multipleCoinText, "X3");
    ScreenText::set(amazing, ScreenText::localized(LocalizeKey::Amazing));
    ScreenText::set(levelComplete, ScreenText::localized(LocalizeKey::LevelComplete));
    ScreenText::set(Continue, ScreenText::localized(LocalizeKey::Continue));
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
