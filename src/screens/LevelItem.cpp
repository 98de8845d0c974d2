/*
 * Shows a level's number on its button, starts that level, and answers taps on a locked one with a
 * sound and a shake. The lock is read from the Button: a click on one that is not interactable
 * leads to Locked. The shake is a routine that moves the button around rest_, and settle stops it
 * and puts the button back.
 */
#include "screens/LevelItem.h"

#include <cmath>
#include <string>

#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/async/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Game.h"
#include "media/AudioMgr.h"
#include "platform/SdkMgr.h"
#include "screens/LevelFlow.h"

void LevelItem::InitLevel(int32_t level) {
    lv = level;
    if (engine::GameObject* label = gameObject().find("level"))
        if (auto* text = label->getComponent<engine::Text>()) text->setText(std::to_string(lv));
}

void LevelItem::StartGame() {
    LevelFlow::StartGame(lv);
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->AppAnalytics("SelectLevel", "选择关卡", 0);
}

void LevelItem::onPointerClick(const engine::PointerData&) {
    // An open level's button does its own work; a locked one answers here.
    auto* button = gameObject().getComponent<engine::Button>();
    if (button && !button->isInteractable()) Locked();
}

void LevelItem::Locked() {
    engine::EventLog::write("level", "locked", {{"level", lv}});
    if (auto* audio = Game::GetMgr<AudioMgr>()) audio->TryPlay("LockedAudio", true, 1, 1);
    // Ends a running shake before the position is read; otherwise a second tap would store a
    // shifted place as the resting one and the button would drift.
    settle();
    if (auto* rt = gameObject().getComponent<engine::RectTransform>()) rest_ = rt->anchoredPosition;
    shake_ = engine::startRoutine(lifetime(), shake());
}

void LevelItem::settle() {
    // With no shake running the position is left alone, since rest_ may be out of date.
    if (!shake_.isRunning()) return;
    shake_.stop();
    if (auto* rt = gameObject().getComponent<engine::RectTransform>())
        rt->setAnchoredPosition(rest_);
}

void LevelItem::onDisable() {
    // Hiding the page in mid-shake would otherwise leave the button off its place.
    settle();
}

engine::Routine LevelItem::shake() {
    // A quick side to side that dies away, on unscaled time.
    for (float t = 0; t < kShakeSeconds; t += engine::Time::unscaledDeltaTime()) {
        const float fade = 1 - t / kShakeSeconds;
        // Six swings a second, so about two in the 0.35 s. At t = 1/24 the sine is 1 and fade
        // about 0.88, which gives an offset near 15.9.
        const float x = kShakeAmplitude * fade * std::sin(t * 2 * 3.14159265f * 6);
        if (auto* rt = gameObject().getComponent<engine::RectTransform>())
            rt->setAnchoredPosition({rest_.x + x, rest_.y});
        co_await engine::nextFrame();
    }
    // The last frame's offset is rarely zero, so the exact place is restored.
    if (auto* rt = gameObject().getComponent<engine::RectTransform>())
        rt->setAnchoredPosition(rest_);
}
