#pragma once
// Sub_UIFunctions: the configurable widget effects as public operations, for
// binding to any widget event in a template, plus playing an animator trigger.

#include <string>

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "framework/VornMono.h"

#include "engine/anim/Animator.h"

namespace engine {
class Button;
class Slider;
class Toggle;
}  // namespace engine

namespace Brisko {

class Sub_UIFunctions : public Vorn::VornMono {
  public:
    engine::Ref<engine::Animator> anim;  // 动画机; found on the object on first use
    engine::Toggle* toggle = nullptr;
    engine::Button* btn = nullptr;
    engine::Slider* slider = nullptr;

    Sub_UIFunctions() = default;
    Sub_UIFunctions(const Sub_UIFunctions& o) : VornMono(o), anim(o.anim) {}

    void 创建面板(std::string panelName);
    void 关闭面板(std::string panelName);
    void 弹窗信息(std::string info);
    void 播放动画(std::string triggerName);
    void UI组件事件(std::string evtName);

    void onStart() override;
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::Sub_UIFunctions, "Brisko.Sub_UIFunctions")
