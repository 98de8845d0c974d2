#pragma once
// Outcomes of a finished game.

#include <cstdint>

namespace Vorn {

enum class EGameEnd : int32_t {
    None = 0,
    胜利 = 1,
    失败 = 2,
    二次失败 = 3,
    分数不足失败 = 4,
};

}  // namespace Vorn
