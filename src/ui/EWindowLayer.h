#pragma once
// The layer a window is parented under; Hiden holds the closed windows.

#include <cstdint>
#include <string_view>

namespace Vorn {

enum class EWindowLayer : int32_t { Hiden = 0, Still = 1, Dynamic = 2, Pop = 3 };

inline std::string_view describeEnum(EWindowLayer l) {
    switch (l) {
        case EWindowLayer::Hiden:
            return "Hiden";
        case EWindowLayer::Still:
            return "Still";
        case EWindowLayer::Dynamic:
            return "Dynamic";
        case EWindowLayer::Pop:
            return "Pop";
    }
    return "?";
}

}  // namespace Vorn
