#pragma once
// Sub_AnimEvent: lets animation clips fire named no-argument events on the
// typed bus, addressed to itself or to everyone.

#include <string>

#include "framework/TypeName.h"
#include "framework/VornMono.h"

namespace Vorn {
class DelegateMgr;
}

namespace Brisko {

class Sub_AnimEvent : public Vorn::VornMono {
  public:
    Vorn::DelegateMgr* mgr = nullptr;

    Sub_AnimEvent() = default;
    Sub_AnimEvent(const Sub_AnimEvent& o) : VornMono(o) {}

    void FireSelfEvent(std::string evtName);
    void FireGlobalEvent(std::string evtName);

    void onAwake() override;
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::Sub_AnimEvent, "Brisko.Sub_AnimEvent")
