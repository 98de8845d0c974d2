#pragma once
// Names of enumeration values for logs and graphs.
//
//   enum class Trigger { Close = 1, Show = 2 };
//   // beside the enumeration (found by argument-dependent lookup, also as a
//   // hidden friend of the class an enumeration is nested in):
//   std::string_view describeEnum(Trigger t) { return t == Trigger::Show ? "Show" : "Close"; }
//
//   engine::enumName(Trigger::Show)   // "Show"; "2" without describeEnum
//
// An explicit specialisation of engine::enumName works too, provided it is
// declared before any use, like every specialisation.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <typename E>
std::string enumName(E value) {
    if constexpr (requires {
                      { describeEnum(value) } -> std::convertible_to<std::string_view>;
                  }) {
        return std::string(std::string_view(describeEnum(value)));
    } else if constexpr (std::is_enum_v<E>) {
        return std::to_string(
            static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
    } else if constexpr (std::is_arithmetic_v<E>) {
        return std::to_string(value);
    } else {
        return std::string(std::string_view(value));
    }
}

}  // namespace engine
