#pragma once
// BaseAttribute: base of the framework's marker attributes. An attribute knows
// its own concrete type, so tools can sort a mixed list of them.

#include <typeindex>
#include <typeinfo>

namespace Vorn {

class BaseAttribute {
  public:
    virtual ~BaseAttribute() = default;
    std::type_index AttributeType() const { return typeid(*this); }

  protected:
    BaseAttribute() = default;
    BaseAttribute(const BaseAttribute&) = default;
    BaseAttribute& operator=(const BaseAttribute&) = default;
};

}  // namespace Vorn
