/*
 * Hands each log line to one process-wide sink when one is installed, and otherwise prints it to
 * stderr with a prefix for its kind.
 */
#include "engine/Log.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
EngineLog::Sink& sinkSlot() {
    static EngineLog::Sink sink;
    return sink;
}
}  // namespace

void EngineLog::write(LogKind kind, std::string_view text) {
    if (auto& sink = sinkSlot()) {
        sink(kind, text);
        return;
    }
    const char* prefix = kind == LogKind::Error     ? "error: "
                         : kind == LogKind::Warning ? "warning: "
                                                    : "";
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

EngineLog::Sink EngineLog::setSink(Sink sink) {
    return std::exchange(sinkSlot(), std::move(sink));
}

}  // namespace engine
