#pragma once
// Weighted random picks over the engine's seedable random source.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

#include "engine/Errors.h"
#include "engine/Platform.h"

namespace Vorn::Core {

class RandomHelper {
  public:
    // Picks one item with chance proportional to max(weight(item) + add, 0); nothing
    // when every weight is 0. Throws engine::InvalidArgument when the weights add up
    // past the 32-bit range of the random source.
    template <typename T, typename Weight>
    requires std::is_invocable_r_v<std::int32_t, Weight, const T&>
    static std::optional<T> WeightRandom(std::span<const T> items, Weight&& weight,
                                         std::int32_t add) {
        auto weightOf = [&](const T& item) {
            const std::int64_t w = static_cast<std::int64_t>(weight(item)) + add;
            return w > 0 ? w : std::int64_t{0};
        };
        std::int64_t total = 0;
        for (const T& item : items) total += weightOf(item);
        if (total == 0) return std::nullopt;
        if (total > std::numeric_limits<std::int32_t>::max())
            throw engine::InvalidArgument("The weights add up past the random range.");
        const std::int64_t r = engine::Random::range(0, static_cast<int>(total));
        std::int64_t running = 0;
        for (const T& item : items) {
            running += weightOf(item);
            if (running > r) return item;
        }
        return std::nullopt;  // unreachable while r < total
    }
};

}  // namespace Vorn::Core
