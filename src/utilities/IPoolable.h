#pragma once
// An object that GenericPool prepares when it lends it and tidies when it comes back.

namespace Vorn::Core {

class IPoolable {
  public:
    virtual ~IPoolable() = default;
    virtual void New() = 0;   // about to be lent
    virtual void Free() = 0;  // just given back
};

}  // namespace Vorn::Core
