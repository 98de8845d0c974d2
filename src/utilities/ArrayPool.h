#pragma once
// A process-wide pool of fixed-length arrays, kept apart by length, and the operation
// that copies any sequence into a pooled array.

#include <cstdint>
#include <memory>
#include <mutex>
#include <ranges>
#include <unordered_map>
#include <vector>

#include "utilities/LendingPool.h"

namespace Vorn::Core {

// Arrays are vectors whose length the borrower is expected to leave alone; one that
// comes back with another length joins the stock of that length.
template <typename T>
class ArrayPool {
  public:
    static std::vector<T>& New(std::int32_t length) {
        if (length < 0) throw engine::InvalidArgument("The array length must not be negative.");
        State& s = state();
        std::lock_guard guard(s.lock);
        auto& idle = s.free[static_cast<std::size_t>(length)];
        if (idle.empty()) idle.push_back(std::make_unique<std::vector<T>>(length));
        std::unique_ptr<std::vector<T>> array = std::move(idle.back());
        idle.pop_back();
        std::vector<T>& lent = *array;
        s.busy.emplace(&lent, std::move(array));
        return lent;
    }

    static void Free(std::vector<T>& array) {
        State& s = state();
        std::lock_guard guard(s.lock);
        auto it = s.busy.find(&array);
        if (it == s.busy.end())
            throw PoolArgumentError("The array to free is not in use by the pool.", "array");
        for (T& x : array) x = T();
        s.free[array.size()].push_back(std::move(it->second));
        s.busy.erase(it);
    }

  private:
    struct State {
        std::mutex lock;
        std::unordered_map<std::size_t, std::vector<std::unique_ptr<std::vector<T>>>> free;
        std::unordered_map<const std::vector<T>*, std::unique_ptr<std::vector<T>>> busy;
    };
    // Never destroyed, for the same reason as the other pools.
    static State& state() {
        static auto* s = new State();
        return *s;
    }
};

struct XArrayPool {
    // Counts the sequence, borrows an array of that length and writes it from index 0.
    template <std::ranges::input_range R>
    static auto& ToArrayPooled(R&& source) {
        using T = std::ranges::range_value_t<R>;
        auto giveBack = [](std::vector<T>& a) { ArrayPool<T>::Free(a); };
        if constexpr (std::ranges::forward_range<R>) {
            // A forward range can be walked twice: count it, then copy straight in.
            const auto n = std::ranges::distance(source);
            return detail::fillOrGiveBack(
                ArrayPool<T>::New(static_cast<std::int32_t>(n)),
                [&](std::vector<T>& a) {
                    std::size_t i = 0;
                    for (auto&& x : source) a[i++] = x;
                },
                giveBack);
        } else {
            // A single-pass sequence is counted by keeping what it yields.
            std::vector<T> items;
            for (auto&& x : source) items.push_back(x);
            return detail::fillOrGiveBack(
                ArrayPool<T>::New(static_cast<std::int32_t>(items.size())),
                [&](std::vector<T>& a) { std::ranges::move(items, a.begin()); }, giveBack);
        }
    }
    template <typename T>
    static void Free(std::vector<T>& array) {
        ArrayPool<T>::Free(array);
    }
};

}  // namespace Vorn::Core
