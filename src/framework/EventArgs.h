#pragma once
// Arguments of a message or bus event as they appear in the event log: numbers,
// texts and flags as themselves, a 2D vector as [x, y] to three decimals (a
// shot's direction reads as the direction), anything else by its type name.

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/EventLog.h"
#include "engine/Math.h"
#include "framework/TypeName.h"

namespace Vorn {

template <typename T>
nlohmann::ordered_json eventArg(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<long long>(value);
    } else if constexpr (std::is_same_v<T, engine::Vec2>) {
        const auto round3 = [](float v) {
            return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
        };
        return nlohmann::ordered_json::array({round3(value.x), round3(value.y)});
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (HasTypeName<T>::value) {
        return std::string(TypeName<T>::shortName());
    } else {
        return typeid(T).name();
    }
}

// Writes one line of the given kind when the event log is recording.
template <typename... A>
void logEvent(std::string_view kind, std::string_view name, const A&... args) {
    if (!engine::EventLog::isOpen()) return;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    (list.push_back(eventArg(args)), ...);
    engine::EventLog::write(kind, name, {{"args", std::move(list)}});
}

}  // namespace Vorn
