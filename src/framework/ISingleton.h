#pragma once
// Marks what may be stored in the manager registry.

namespace Vorn {

class ISingleton {
  public:
    virtual ~ISingleton() = default;

  protected:
    ISingleton() = default;
    ISingleton(const ISingleton&) = default;
    ISingleton& operator=(const ISingleton&) = default;
};

}  // namespace Vorn
