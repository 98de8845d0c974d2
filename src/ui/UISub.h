#pragma once
// UISub: base of the panels of a window (every screen derives from it). A panel
// registers with the window on its own object when created and leaves it when
// destroyed; the window's notifications arrive as the four virtual calls.

#include "framework/TypeName.h"
#include "framework/VornMono.h"
#include "ui/UIInterfaces.h"

namespace Vorn {

class UIMain;

class UISub : public VornMono, public IUISub {
  public:
    IUIMain* Main = nullptr;

    IUIMain* getMain() const override { return Main; }
    void setMain(IUIMain* m) override { Main = m; }
    // Main as a window, looked up on the panel's own object when unset.
    UIMain* main();

    void onAwake() override;
    void onDestroy() override;

    void OnClosing() override {}
    void OnShowing() override {}
    void OnClosed() override {}
    void OnShowed() override {}

  protected:
    UISub() = default;
    UISub(const UISub& other) : VornMono(other), IUISub(other) {}
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::UISub, "Vorn.UISub")
