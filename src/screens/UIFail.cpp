/*
 * Runs the countdown of the fail window and the ways out of it. OnShowing resets the clock,
 * onUpdate counts while isStart is set, and at zero the loss is broadcast and the way home is
 * scheduled. Asking for the video stops the clock; its success reopens the game window, and its
 * failure lets the clock run on. Retry and ReturnLobby stop the clock and also cancel a scheduled
 * way home.
 */
#include "screens/UIFail.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "gameplay/EventCenter.h"
#include "platform/SdkMgr.h"
#include "screens/ScreenText.h"
#include "ui/WidgetActions.h"
#include "ui/WindowNames.h"

void UIFail::onStart() {
    ScreenText::set(noThanks, ScreenText::localized(LocalizeKey::NoThanks));
    ScreenText::set(continueGame, ScreenText::localized(LocalizeKey::ContinueGame));
}

void UIFail::OnShowing() {
    UISub::OnShowing();
    SdkMgr* sdk = SdkMgr::Instance();
    // Asked once per showing: a video that becomes ready later does not bring the control back
    // until the next showing.
    const bool offer = sdk && sdk->IsLoaded();
    if (engine::GameObject* btn = continueBtn.get()) btn->setActive(offer);
    fitCard(offer);
    isStart = true;
    allTime = 8;
    timer = 0;
    showTime();
}

void UIFail::fitCard(bool withContinue) {
    engine::RectTransform* p = panel.get();
    if (!p) return;
    // Measured once, before the first resize, with -1 meaning not yet measured. A card of 600 with
    // a row of 120 is thus 480 at each showing without a video, instead of shrinking again to 360.
    if (fullHeight_ < 0) fullHeight_ = p->sizeDelta.y;
    // The controls below the countdown hang from the card's bottom edge, so a
    // shorter card brings them up to the countdown.
    p->setSizeDelta({p->sizeDelta.x, withContinue ? fullHeight_ : fullHeight_ - adRowHeight});
}

void UIFail::showTime() {
    ScreenText::set(time, std::to_string(static_cast<int>(std::lround(allTime))));
}

void UIFail::onUpdate() {
    if (!isStart) return;
    timer += engine::Time::deltaTime();
    if (timer < 1) return;
    // The part beyond a full second is dropped, so a long frame takes off one second at most.
    timer = 0;
    allTime -= 1;
    showTime();
    if (allTime <= 0) {
        isStart = false;
        EventCenter::Broadcast(MessageType::GameFail);
        // The string is the handle that Retry and ReturnLobby cancel by, so it must be the same in
        // all three places. Without the cancel, the home window would still open after the player
        // had chosen otherwise.
        invoke("ReturnHomePage", 0.3f, [this] { ReturnHomePage(); });
    }
}

void UIFail::ContinueGame() {
    if (timer == 0) return;
    isStart = false;
    SdkMgr* sdk = SdkMgr::Instance();
    if (!sdk) {
        isStart = true;
        return;
    }
    // The callbacks hold a Ref instead of a bare pointer, so an answer that comes after the panel
    // is gone does nothing.
    engine::Ref<UIFail> self(this);
    auto call = [self](void (UIFail::*fn)()) {
        return [self, fn] {
            if (UIFail* me = self.get()) (me->*fn)();
        };
    };
    sdk->ShowRewardVideoAd(call(&UIFail::ContinueGameSuccess), call(&UIFail::ContinueGameFail),
                           call(&UIFail::LoadAdFail));
}

void UIFail::ContinueGameSuccess() {
    Brisko::WidgetActions::closeWindow(kWindowName);
    Brisko::WidgetActions::createWindow(WindowNames::kGame);
    EventCenter::Broadcast(MessageType::ContinueGame);
}

void UIFail::ContinueGameFail() {
    // timer and allTime were left alone during the video, so the countdown goes on from the second
    // where it stopped.
    isStart = true;
}

void UIFail::LoadAdFail() {
    isStart = true;
}

void UIFail::ReturnLobby() {
    isStart = false;
    cancelInvoke("ReturnHomePage");
    EventCenter::Broadcast(MessageType::ReturnLobby);
}

void UIFail::Retry() {
    isStart = false;
    cancelInvoke("ReturnHomePage");
    // The level first, so that the in-game window opens on the replayed level.
    EventCenter::Broadcast(MessageType::GameReset);
    Brisko::WidgetActions::closeWindow(kWindowName);
    Brisko::WidgetActions::createWindow(WindowNames::kGame);
}

void UIFail::ReturnHomePage() {
    Brisko::WidgetActions::createWindow(WindowNames::kHome);
    Brisko::WidgetActions::closeWindow(kWindowName);
}
