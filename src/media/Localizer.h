#pragma once
// Localizer: hands the text of one key to whatever the author wired to its
// event, each time the language changes after it was created. It does not
// fetch a text when created, so it suits objects that exist before the
// language is first chosen (the first scene).

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "framework/VornMono.h"

namespace Brisko {

class LocalizeMgr;

class Localizer : public Vorn::VornMono {
  public:
    LocalizeMgr* mgr = nullptr;
    engine::CallbackList 事件;  // receives the text
    uint32_t keyId = 0;         // 0: keyString is used
    std::string keyString;

    Localizer() = default;
    Localizer(const Localizer& o)
        : VornMono(o), 事件(o.事件), keyId(o.keyId), keyString(o.keyString) {}

    void OnChangeLanguage();

    void onAwake() override;
    void onDestroy() override;
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::Localizer, "Brisko.Localizer")
