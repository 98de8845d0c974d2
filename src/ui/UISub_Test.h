#pragma once
// UISub_Test: a panel for trying windows out; it carries the keys meant to
// open and close its window and does nothing each frame.

#include "framework/TypeName.h"
#include "ui/UISub.h"

namespace Brisko {

class UISub_Test : public Vorn::UISub {
  public:
    int showKey = 'p';   // 开启按钮 (key code)
    int closeKey = 'o';  // 关闭按钮 (key code)

    UISub_Test() = default;
    UISub_Test(const UISub_Test& o) : UISub(o), showKey(o.showKey), closeKey(o.closeKey) {}

    void onUpdate() override {}
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::UISub_Test, "Brisko.UISub_Test")
