#pragma once
// The framework log: five levels over the engine log. Warnings and errors are
// always written; the Debug, Test and Info lines only while useLog is on.

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Log.h"

// Text form of a logged message; anything streamable can be logged.
namespace Vorn::detail {
template <typename T>
std::string logText(const T& msg) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(msg));
    } else if constexpr (std::is_same_v<T, bool>) {
        return msg ? "True" : "False";
    } else {
        std::ostringstream out;
        out << msg;
        return out.str();
    }
}
}  // namespace Vorn::detail

class Log {
  public:
    static inline bool useLog = false;

    template <typename T>
    static void Debug(const T& msg) {
        write("<color=#8A0002>[Debug]</color>", msg);
    }
    template <typename T>
    static void Warning(const T& msg) {
        engine::EngineLog::info("<color=#8E7000>[Warning]</color>" + Vorn::detail::logText(msg));
    }
    template <typename T>
    static void Test(const T& msg) {
        write("<color=#00628E>[Test]</color>", msg);
    }
    template <typename T>
    static void Info(const T& msg) {
        write("<color=#0B4D00>[Info]</color>", msg);
    }
    template <typename T>
    static void Error(const T& msg) {
        engine::EngineLog::error(Vorn::detail::logText(msg));
    }

  private:
    template <typename T>
    static void write(std::string_view prefix, const T& msg) {
        if (!useLog) return;
        engine::EngineLog::info(std::string(prefix) + Vorn::detail::logText(msg));
    }
};
