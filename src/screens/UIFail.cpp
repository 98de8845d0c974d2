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
    if (engine::GameObject* btn = continueBtn.get()) btn->setActive(sdk && sdk->IsLoaded());
    isStart = true;
    allTime = 8;
    timer = 0;
    showTime();
}

void UIFail::showTime() {
    ScreenText::set(time, std::to_string(static_cast<int>(std::lround(allTime))));
}

void UIFail::onUpdate() {
    if (!isStart) return;
    timer += engine::Time::deltaTime();
    if (timer < 1) return;
    timer = 0;
    allTime -= 1;
    showTime();
    if (allTime <= 0) {
        isStart = false;
        EventCenter::Broadcast(MessageType::GameFail);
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
    isStart = true;
}

void UIFail::LoadAdFail() {
    isStart = true;
}

void UIFail::ReturnLobby() {
    isStart = false;
    EventCenter::Broadcast(MessageType::ReturnLobby);
}

void UIFail::ReturnHomePage() {
    Brisko::WidgetActions::createWindow(WindowNames::kHome);
    Brisko::WidgetActions::closeWindow(kWindowName);
}
