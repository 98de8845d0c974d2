#pragma once
// Base of the managers that are plain objects rather than components.

#include "framework/IDelegate.h"
#include "framework/ISingleton.h"

namespace Vorn {

class VornManager : public ISingleton, public IDelegate {
  public:
    ~VornManager() override = default;
    // Drops every subscription this manager owns on the registered event bus.
    // Derived managers call it from their own Dispose.
    virtual void Dispose();

  protected:
    VornManager() = default;
    VornManager(const VornManager&) = delete;
    VornManager& operator=(const VornManager&) = delete;
};

}  // namespace Vorn
