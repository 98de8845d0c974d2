#pragma once
// Process-wide pools of single objects made by a caller-supplied constructor:
// GenericPool tells its IPoolable items when they are lent and given back,
// ManualPool leaves that to the borrower.

#include <concepts>
#include <memory>
#include <type_traits>

#include "utilities/IPoolable.h"
#include "utilities/LendingPool.h"

namespace Vorn::Core {

template <typename T>
requires std::derived_from<T, IPoolable>
class GenericPool {
  public:
    // constructor() returns a std::unique_ptr<T>; it runs only when no item is idle.
    template <typename Constructor>
    static T& New(Constructor&& constructor) {
        return detail::LendingPool<T, GenericPool>::instance().lend(
            std::forward<Constructor>(constructor), [](T& item) { item.New(); });
    }
    static void Free(T& item) {
        detail::LendingPool<T, GenericPool>::instance().giveBack(
            item, [](T& x) { x.Free(); }, "The item to free is not in use by the pool.", "item");
    }
};

template <typename T>
class ManualPool {
  public:
    template <typename Constructor>
    static T& New(Constructor&& constructor) {
        return detail::LendingPool<T, ManualPool>::instance().lend(
            std::forward<Constructor>(constructor), [](T&) {});
    }
    static void Free(T& item) {
        detail::LendingPool<T, ManualPool>::instance().giveBack(
            item, [](T&) {}, "The item to free is not in use by the pool.", "item");
    }
};

}  // namespace Vorn::Core
