/*
 * Registers the layer names, the window manager and the window component, exposing the fields that
 * are configured; the state machine and the manager pointer are left out because UIMain::onAwake
 * sets them.
 */
#include "ui/WindowComponents.h"

#include "engine/Reflection.h"
#include "ui/EWindowLayer.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"

namespace Vorn {

void registerWindowComponents() {
    auto& r = engine::ComponentRegistry::global();
    r.addEnum<EWindowLayer>({{"Hiden", EWindowLayer::Hiden},
                             {"Still", EWindowLayer::Still},
                             {"Dynamic", EWindowLayer::Dynamic},
                             {"Pop", EWindowLayer::Pop}});
    // The order of this list matters: SetViewParent indexes it by EWindowLayer value, so each root
    // must sit at its layer's number.
    r.add<UIMgr>("UIMgr").field("layersList", &UIMgr::layersList);
    r.add<UIMain>("UIMain")
        .field("defaultLayer", &UIMain::defaultLayer, "默认图层")
        .field("currentLayer", &UIMain::currentLayer, "当前图层")
        .field("showDelay", &UIMain::showDelay, "显示用时")
        .field("closeDelay", &UIMain::closeDelay, "关闭用时")
        .field("uiType", &UIMain::uiType, "面板名称")
        .field("panelIndex", &UIMain::panelIndex)
        .field("awakeHideen", &UIMain::awakeHideen, "初始关闭");
}

}  // namespace Vorn
