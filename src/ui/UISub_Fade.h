#pragma once
// UISub_Fade: a panel that plays its window's show and hide animations through
// the animator triggers "Show" and "Hide". The clip fields are authoring data
// for the controller; only the animator is used while the game runs.

#include <string>

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "ui/UISub.h"

#include "engine/anim/Animator.h"

namespace Brisko {

class UISub_Fade : public Vorn::UISub {
  public:
    engine::Ref<engine::Animator> anim;
    bool hasExtra = false;           // 是否有额外动画
    std::string overrideController;  // 动画状态机
    std::string show;                // fadeIn动画
    std::string hide;                // fadeOut动画
    std::string extra;               // 额外动画
    std::string idle;                // 默认动画

    UISub_Fade() = default;
    UISub_Fade(const UISub_Fade& o)
        : UISub(o),
          anim(o.anim),
          hasExtra(o.hasExtra),
          overrideController(o.overrideController),
          show(o.show),
          hide(o.hide),
          extra(o.extra),
          idle(o.idle) {}

    engine::Animator* Anim() const { return anim.get(); }

    void onAwake() override;
    void OnShowing() override;
    void OnClosing() override;
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::UISub_Fade, "Brisko.UISub_Fade")
