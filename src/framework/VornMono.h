#pragma once
// Base of every framework and game component that talks to the typed event bus:
// when it is destroyed, every subscription it owns is dropped.

#include "engine/Component.h"
#include "framework/IDelegate.h"

namespace Vorn {

class VornMono : public engine::Component, public IDelegate {
  public:
    void onDestroy() override;

  protected:
    VornMono() = default;
    VornMono(const VornMono& other) : engine::Component(other), IDelegate(other) {}
};

}  // namespace Vorn
