#pragma once
// Sub_EvtRegister: turns named events of the typed bus back into callback
// lists configured in the template - one for object events, one for events
// without argument, one for text events. Only the lists that have configured
// entries subscribe, under `registerName` and the target (none: global).

#include <cstdint>
#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "framework/VornMono.h"

namespace Vorn {
class DelegateMgr;
}

namespace Brisko {

class Sub_EvtRegister : public Vorn::VornMono {
  public:
    enum class EEvtType : int32_t { 物体或UI事件 = 1, 无参数事件 = 2, String事件 = 4 };

    engine::Ref<Vorn::VornMono> targetId;  // 对象，为空则为全局事件
    std::string registerName;              // 注册事件名
    engine::CallbackList 物体或UI事件;     // takes a scene object
    engine::CallbackList 无参数事件;
    engine::CallbackList String事件;  // takes a text
    bool isUIEvent = true;
    engine::Vec2 choose{0, 0};
    EEvtType evtType = EEvtType::物体或UI事件;
    Vorn::DelegateMgr* mgr = nullptr;

    Sub_EvtRegister() = default;
    Sub_EvtRegister(const Sub_EvtRegister& o)
        : VornMono(o),
          targetId(o.targetId),
          registerName(o.registerName),
          物体或UI事件(o.物体或UI事件),
          无参数事件(o.无参数事件),
          String事件(o.String事件),
          isUIEvent(o.isUIEvent),
          choose(o.choose),
          evtType(o.evtType) {}

    void Core(engine::GameObject* go);
    void Core2();
    void Core3(std::string str);

    void onAwake() override;
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::Sub_EvtRegister, "Brisko.Sub_EvtRegister")
