#pragma once
// UISetting: the panel of the settings window: the sound and vibration
// switches, effective at once for the whole game and stored on the device.

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "ui/UISub.h"

#include "engine/GameObject.h"
#include "ui/WindowNames.h"

class UISetting : public Vorn::UISub {
  public:
    static constexpr const char* kWindowName = WindowNames::kSetting;

    bool vibrationIsOn = true;
    bool musicIsOn = true;
    engine::Ref<engine::GameObject> MusicGo;
    engine::Ref<engine::GameObject> VibrationGo;

    UISetting() = default;
    UISetting(const UISetting& o) : UISub(o), MusicGo(o.MusicGo), VibrationGo(o.VibrationGo) {}

    void InitSetting();
    void OpenOrCloseMusic();
    void OpenOrCloseVibration();
    void ClickClose();

    void OnShowing() override { InitSetting(); }
};

VORN_TYPE_NAME(UISetting, "UISetting")
