/*
 * Offers the widget actions as methods to be called directly, with no click wiring of its own. On
 * start it stores the toggle, button and slider beside it, which are later passed along with
 * widget events.
 */
#include "ui/Sub_UIFunctions.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "ui/WidgetActions.h"

namespace Brisko {

void Sub_UIFunctions::onStart() {
    toggle = gameObject().getComponent<engine::Toggle>();
    btn = gameObject().getComponent<engine::Button>();
    slider = gameObject().getComponent<engine::Slider>();
}

void Sub_UIFunctions::创建面板(std::string panelName) {
    WidgetActions::createWindow(panelName);
}

void Sub_UIFunctions::关闭面板(std::string panelName) {
    WidgetActions::closeWindow(panelName);
}

void Sub_UIFunctions::弹窗信息(std::string info) {
    startRoutine(WidgetActions::popUp(std::move(info)));
}

void Sub_UIFunctions::播放动画(std::string triggerName) {
    // Looked up on first use and kept; an Animator already set is left alone, and a failed lookup
    // is tried again on the next call, which otherwise does nothing.
    if (!anim) anim = engine::Ref<engine::Animator>(gameObject().getComponent<engine::Animator>());
    if (engine::Animator* a = anim.get()) a->SetTrigger(triggerName);
}

void Sub_UIFunctions::UI组件事件(std::string evtName) {
    WidgetActions::fireWidgetEvent(evtName, toggle, btn, slider);
}

}  // namespace Brisko
