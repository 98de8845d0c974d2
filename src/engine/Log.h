#pragma once
// The engine's own log: ordinary, warning and error lines, written to stderr.
// A sink can be installed (tests capture lines through it).

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogKind { Ordinary, Warning, Error };

class EngineLog {
  public:
    using Sink = std::function<void(LogKind, std::string_view)>;

    static void write(LogKind kind, std::string_view text);
    static void info(std::string_view text) { write(LogKind::Ordinary, text); }
    static void warning(std::string_view text) { write(LogKind::Warning, text); }
    static void error(std::string_view text) { write(LogKind::Error, text); }

    // Replaces the sink; an empty function restores stderr. Returns the previous sink.
    static Sink setSink(Sink sink);
};

}  // namespace engine
