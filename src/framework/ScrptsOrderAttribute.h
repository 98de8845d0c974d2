#pragma once
// Execution-order marks of the framework's central components. A component
// returns its mark from executionOrder(); lower orders run each kind of engine
// callback first, unmarked components have order 0.

#include <cstdint>

namespace Vorn {

enum class EScriptsOrder : int32_t {
    GizmoHelper = -100,
    LocalEditorHelper = -50,
    Init = -20,
    Default = 0,
    LevelFragMain = 10,
};

// The order handed to the engine: a base mark plus an offset.
struct ScrptsOrderAttribute {
    constexpr ScrptsOrderAttribute(EScriptsOrder order_, int32_t plus_ = 0)
        : order(static_cast<int32_t>(order_) + plus_) {}
    constexpr explicit ScrptsOrderAttribute(int32_t order_, int32_t plus_ = 0)
        : order(order_ + plus_) {}
    int32_t order;
};

// The marks in use.
namespace ScriptsOrder {
inline constexpr ScrptsOrderAttribute Game{-35};
inline constexpr ScrptsOrderAttribute MonoSingleton{-30};
inline constexpr ScrptsOrderAttribute GameEntry{EScriptsOrder::Init};
inline constexpr ScrptsOrderAttribute FpsMgr{-10};
}  // namespace ScriptsOrder

}  // namespace Vorn
