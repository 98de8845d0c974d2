#pragma once
// Marks what may own a subscription on the typed event bus or be the target
// an event is addressed to. Identity is the object's address.

namespace Vorn {

class IDelegate {
  public:
    virtual ~IDelegate() = default;

  protected:
    IDelegate() = default;
    IDelegate(const IDelegate&) = default;
    IDelegate& operator=(const IDelegate&) = default;
};

}  // namespace Vorn
