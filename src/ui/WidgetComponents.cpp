/*
 * Makes the widget classes known to the component registry by name, with the fields and methods
 * each one exposes, and gives the animator setters for three widget properties. The quoted names
 * are separate from the C++ identifiers, so renaming a member leaves its registered name
 * unchanged, while editing the string changes what lookups must ask for. A single call to
 * registerWidgetComponents does both jobs.
 */
#include "ui/WidgetComponents.h"

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/anim/AnimatorProperties.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "ui/SafeAreaFitter.h"
#include "ui/Sub_AnimEvent.h"
#include "ui/Sub_EvtRegister.h"
#include "ui/Sub_UIBtn.h"
#include "ui/Sub_UIFunctions.h"
#include "ui/UISub_Fade.h"
#include "ui/UISub_Test.h"

namespace {

// Each setter casts without a check, so the component name in the first argument must belong to
// the class named in the cast or to one derived from it.
void registerAnimatedProperties() {
    using engine::AnimatorProperties;
    AnimatorProperties::add("CanvasGroup", "alpha", [](engine::Component& c, float v) {
        static_cast<engine::CanvasGroup&>(c).alpha = v;
    });
    AnimatorProperties::add("Image", "color.a", [](engine::Component& c, float v) {
        // The cast stops at Graphic because that is all the colour needs; fillAmount below needs
        // the full Image.
        static_cast<engine::Graphic&>(c).color.a = v;
    });
    AnimatorProperties::add("Image", "fillAmount", [](engine::Component& c, float v) {
        static_cast<engine::Image&>(c).fillAmount = v;
    });
}

}  // namespace

void registerWidgetComponents() {
    using namespace Brisko;
    auto& r = engine::ComponentRegistry::global();
    // Names are paired with enumerators one by one, so a new enumerator stays unknown to the
    // registry until it gets a line here.
    r.addEnum<Sub_UIBtn::EType>({{"创建面板", Sub_UIBtn::EType::创建面板},
                                 {"关闭面板", Sub_UIBtn::EType::关闭面板},
                                 {"弹窗信息", Sub_UIBtn::EType::弹窗信息},
                                 {"UI组件事件", Sub_UIBtn::EType::UI组件事件},
                                 {"全局事件", Sub_UIBtn::EType::全局事件}});
    r.addEnum<Sub_EvtRegister::EEvtType>({{"物体或UI事件", Sub_EvtRegister::EEvtType::物体或UI事件},
                                          {"无参数事件", Sub_EvtRegister::EEvtType::无参数事件},
                                          {"String事件", Sub_EvtRegister::EEvtType::String事件}});
    r.add<Sub_UIBtn>("Sub_UIBtn")
        .field("evtNameList", &Sub_UIBtn::evtNameList)
        .field("evtIndexList", &Sub_UIBtn::evtIndexList)
        .field("evtTypeList", &Sub_UIBtn::evtTypeList)
        .method("创建面板", &Sub_UIBtn::创建面板)
        .method("关闭面板", &Sub_UIBtn::关闭面板)
        .method("弹窗信息", &Sub_UIBtn::弹窗信息)
        .method("UI组件事件", &Sub_UIBtn::UI组件事件);
    // Only anim is exposed as a field; toggle, btn and slider are left out, so this registration
    // gives no way to set them from a template.
    r.add<Sub_UIFunctions>("Sub_UIFunctions")
        .field("anim", &Sub_UIFunctions::anim, "动画机")
        .method("创建面板", &Sub_UIFunctions::创建面板)
        .method("关闭面板", &Sub_UIFunctions::关闭面板)
        .method("弹窗信息", &Sub_UIFunctions::弹窗信息)
        .method("播放动画", &Sub_UIFunctions::播放动画)
        .method("UI组件事件", &Sub_UIFunctions::UI组件事件);
    // Three of the fields bear the same names as the EEvtType enumerators above, but they are
    // registered separately: renaming one does not rename the other.
    r.add<Sub_EvtRegister>("Sub_EvtRegister")
        .field("targetId", &Sub_EvtRegister::targetId, "对象，为空则为全局事件")
        .field("registerName", &Sub_EvtRegister::registerName, "注册事件名")
        .field("物体或UI事件", &Sub_EvtRegister::物体或UI事件)
        .field("无参数事件", &Sub_EvtRegister::无参数事件)
        .field("String事件", &Sub_EvtRegister::String事件)
        .field("isUIEvent", &Sub_EvtRegister::isUIEvent)
        .field("choose", &Sub_EvtRegister::choose)
        .field("evtType", &Sub_EvtRegister::evtType)
        .method("Core", &Sub_EvtRegister::Core)
        .method("Core2", &Sub_EvtRegister::Core2)
        .method("Core3", &Sub_EvtRegister::Core3);
    r.add<Sub_AnimEvent>("Sub_AnimEvent")
        .method("FireSelfEvent", &Sub_AnimEvent::FireSelfEvent)
        .method("FireGlobalEvent", &Sub_AnimEvent::FireGlobalEvent);
    // These seven fields are also the ones UISub_Fade's copy constructor lists by hand. A new
    // field has to be added in both places: left out there, a copy falls back to the default
    // value; left out here, the registry does not know it.
    r.add<UISub_Fade>("UISub_Fade")
        .field("anim", &UISub_Fade::anim)
        .field("hasExtra", &UISub_Fade::hasExtra, "是否有额外动画")
        .field("overrideController", &UISub_Fade::overrideController, "动画状态机")
        .field("show", &UISub_Fade::show, "fadeIn动画")
        .field("hide", &UISub_Fade::hide, "fadeOut动画")
        .field("extra", &UISub_Fade::extra, "额外动画")
        .field("idle", &UISub_Fade::idle, "默认动画");
    // Both keys are plain integer key codes. The defaults 'p' and 'o' are 112 and 111, the numbers
    // to expect where a value is shown as an int.
    r.add<UISub_Test>("UISub_Test")
        .field("showKey", &UISub_Test::showKey, "开启按钮")
        .field("closeKey", &UISub_Test::closeKey, "关闭按钮");
    // Registered by name alone, with no fields or methods exposed.
    r.add<SafeAreaFitter>("SafeAreaFitter");
    registerAnimatedProperties();
}
