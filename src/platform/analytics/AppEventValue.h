/*
 * Holds an event parameter as one of four types and turns it into log text or a JSON field by
 * visiting the variant.
 */
#pragma once
// Values carried by app-event parameters, and their text form for logs.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace platform {

using AppEventValue = std::variant<std::string, int, float, bool>;
using AppEventParams = std::map<std::string, AppEventValue>;

inline std::string appEventValueText(const AppEventValue& v) {
    // Without its own branch a bool would reach std::to_string and print as 1; a float goes
    // through JSON so that 0.5f reads 0.5, not 0.500000.
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "True" : "False";
            else if constexpr (std::is_same_v<T, float>)
                return nlohmann::json(x).dump();
            else
                return std::to_string(x);
        },
        v);
}

inline nlohmann::ordered_json appEventParamsJson(const AppEventParams& params) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // The init-capture is there because C++17 lambdas cannot capture a structured binding.
    for (auto& [k, v] : params) std::visit([&out, &key = k](const auto& x) { out[key] = x; }, v);
    return out;
}

}  // namespace platform
