/*
 * On start, finds the widgets beside it and adds one click listener per configured action. Each
 * listener carries its own name and kind and picks the matching method when clicked. Those methods
 * hand the work to WidgetActions, which the event action also gives the widgets found on start.
 */
#include "ui/Sub_UIBtn.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/Log.h"
#include "ui/WidgetActions.h"

namespace Brisko {

void Sub_UIBtn::onStart() {
    toggle = gameObject().getComponent<engine::Toggle>();
    btn = gameObject().getComponent<engine::Button>();
    slider = gameObject().getComponent<engine::Slider>();
    // Without a button there is nothing to wire, though toggle and slider have been looked up by
    // now.
    if (!btn) return;
    if (evtTypeList.size() < evtNameList.size()) {
        // Each action needs its kind; the names without one are left unwired.
        engine::EngineLog::error("Sub_UIBtn on '" + gameObject().path() +
                                 "': " + std::to_string(evtNameList.size()) + " names but only " +
                                 std::to_string(evtTypeList.size()) + " action kinds");
    }
    engine::Ref<Sub_UIBtn> self(this);
    // Pairs names with kinds by position up to the shorter list: three names and two kinds wire
    // the first two, and surplus kinds are ignored without a message.
    const size_t n = std::min(evtNameList.size(), evtTypeList.size());
    for (size_t i = 0; i < n; ++i) {
        // Copied into the listener, so later edits of the lists do not change what a wired click
        // does.
        const std::string name = evtNameList[i];
        const EType type = evtTypeList[i];
        btn->onClick.addListener([self, name, type](const engine::CallArg&) {
            // Looked up again on every click, because the component may be gone by then, for
            // instance after an earlier action closed its window.
            Sub_UIBtn* me = self.get();
            if (!me) return;
            switch (type) {
                case EType::创建面板:
                    me->创建面板(name);
                    break;
                case EType::关闭面板:
                    me->关闭面板(name);
                    break;
                case EType::弹窗信息:
                    me->弹窗信息(name);
                    break;
                case EType::UI组件事件:
                // Both event kinds take the same path.
                case EType::全局事件:
                    me->UI组件事件(name);
                    break;
                default:
                    break;  // an unknown kind does nothing
            }
        });
    }
}

void Sub_UIBtn::创建面板(std::string panelName) {
    if (panelName.empty()) {
        Log::Error(panelName + " 为空");
        return;
    }
    WidgetActions::createWindow(panelName);
}

void Sub_UIBtn::关闭面板(std::string panelName) {
    if (panelName.empty()) {
        Log::Error(panelName + " 为空");
        return;
    }
    WidgetActions::closeWindow(panelName);
}

void Sub_UIBtn::弹窗信息(std::string info) {
    // The pop-up is a routine, so it has to be started on this component; unlike the other
    // actions, an empty text is let through.
    startRoutine(WidgetActions::popUp(std::move(info)));
}

void Sub_UIBtn::UI组件事件(std::string evtName) {
    if (evtName.empty()) {
        Log::Error(evtName + " 为空");
        return;
    }
    WidgetActions::fireWidgetEvent(evtName, toggle, btn, slider);
    engine::EngineLog::info("发射事件 :  " + evtName);
}

}  // namespace Brisko
