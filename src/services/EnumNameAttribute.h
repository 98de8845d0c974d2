#pragma once
// EnumNameAttribute: the caption and display order the inspector shows for an
// enumeration field. Only the editor reads it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/BaseAttribute.h"

namespace Vorn {

class EnumNameAttribute : public BaseAttribute {
  public:
    explicit EnumNameAttribute(std::string name, std::vector<int32_t> order = {})
        : name(std::move(name)), order(std::move(order)) {}

    std::string name;
    std::vector<int32_t> order;
};

}  // namespace Vorn
