/*
 * Shows and flips the music and vibration switches. InitSetting reads the live flags in GameConst,
 * not the stored settings, so each toggle has to update the flag, the stored value and the marker
 * together.
 */
#include "screens/UISetting.h"

#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "gameplay/GameConst.h"
#include "ui/WidgetActions.h"

namespace {

// The "switch" child is the off marker of a control.
void showOffMarker(const engine::Ref<engine::GameObject>& control, bool isOn) {
    engine::GameObject* go = control.get();
    if (!go) return;
    if (engine::GameObject* marker = go->find("switch")) marker->setActive(!isOn);
}

constexpr float kOn = 1.0f;
// Off is stored as a small value above zero, so code that compares the setting with zero would
// take it for on.
constexpr float kOff = 0.001f;

}  // namespace

void UISetting::InitSetting() {
    musicIsOn = GameConst::isAudioOn;
    vibrationIsOn = GameConst::isVibOn;
    showOffMarker(MusicGo, musicIsOn);
    showOffMarker(VibrationGo, vibrationIsOn);
}

void UISetting::OpenOrCloseMusic() {
    musicIsOn = !musicIsOn;
    engine::Settings::instance().setFloat(GameConst::MusicKey, musicIsOn ? kOn : kOff);
    showOffMarker(MusicGo, musicIsOn);
    GameConst::isAudioOn = musicIsOn;
    // Flushed at each toggle, so the choice does not wait for a later flush.
    engine::Settings::instance().flush();
}

void UISetting::OpenOrCloseVibration() {
    vibrationIsOn = !vibrationIsOn;
    engine::Settings::instance().setFloat(GameConst::VibrationKey, vibrationIsOn ? kOn : kOff);
    showOffMarker(VibrationGo, vibrationIsOn);
    GameConst::isVibOn = vibrationIsOn;
    engine::Settings::instance().flush();
}

void UISetting::ClickClose() {
    Brisko::WidgetActions::closeWindow(kWindowName);
}
