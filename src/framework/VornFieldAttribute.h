#pragma once
// The display label of an authored field in the inspector. It has no run-time
// behaviour; components hand it to the reflection registry as the field's caption.

#include <string>
#include <utility>

namespace Vorn {

struct VornFieldAttribute {
    explicit VornFieldAttribute(std::string label_) : label(std::move(label_)) {}
    std::string label;
};

}  // namespace Vorn
