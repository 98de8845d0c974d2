#pragma once
// Sub_UIBtn: a button whose clicks run actions configured in the window
// template - open or close a window by name, show a pop-up text, or fire a
// named widget event on the typed bus - so screens are wired without code.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/async/Routine.h"
#include "framework/TypeName.h"
#include "framework/VornMono.h"

namespace engine {
class Button;
class Slider;
class Toggle;
}  // namespace engine

namespace Brisko {

class Sub_UIBtn : public Vorn::VornMono {
  public:
    enum class EType : int32_t {
        创建面板 = 0,
        关闭面板 = 1,
        弹窗信息 = 2,
        UI组件事件 = 3,
        全局事件 = 4
    };

    std::vector<std::string> evtNameList;
    std::vector<engine::Vec2> evtIndexList;  // kept with the lists
    std::vector<EType> evtTypeList;
    engine::Toggle* toggle = nullptr;
    engine::Button* btn = nullptr;
    engine::Slider* slider = nullptr;

    Sub_UIBtn() = default;
    Sub_UIBtn(const Sub_UIBtn& o)
        : VornMono(o),
          evtNameList(o.evtNameList),
          evtIndexList(o.evtIndexList),
          evtTypeList(o.evtTypeList) {}

    void 创建面板(std::string panelName);
    void 关闭面板(std::string panelName);
    void 弹窗信息(std::string info);
    void UI组件事件(std::string evtName);

    void onStart() override;

  private:
    engine::Routine popUp(std::string info);
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::Sub_UIBtn, "Brisko.Sub_UIBtn")
