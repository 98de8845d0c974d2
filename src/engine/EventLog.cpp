#include "engine/EventLog.h"

#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct State {
    std::FILE* file = nullptr;
    bool capture = false;
    std::vector<std::string> lines;
};
State& st() {
    static State s;
    return s;
}
}  // namespace

bool EventLog::open(const std::string& path) {
    close();
    st().file = std::fopen(path.c_str(), "w");
    if (!st().file) EngineLog::error("event log: cannot open " + path);
    return st().file != nullptr;
}

void EventLog::close() {
    if (st().file) std::fclose(st().file);
    st().file = nullptr;
}

bool EventLog::isOpen() {
    return st().file != nullptr || st().capture;
}

void EventLog::write(std::string_view kind, std::string_view name,
                     const nlohmann::ordered_json& fields) {
    State& s = st();
    if (!s.file && !s.capture) return;
    nlohmann::ordered_json line;
    line["frame"] = Time::frameCount();
    line["kind"] = std::string(kind);
    line["name"] = std::string(name);
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    // UTF-8 as it is; invalid bytes are replaced rather than failing the run.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (s.file) {
        std::fputs(text.c_str(), s.file);
        std::fputc('\n', s.file);
        // Each line reaches the file at once, so a run that crashes keeps its log up to there.
        std::fflush(s.file);
    }
    if (s.capture) s.lines.push_back(std::move(text));
}

void EventLog::setCapture(bool on) {
    st().capture = on;
}
const std::vector<std::string>& EventLog::captured() {
    return st().lines;
}
void EventLog::clearCaptured() {
    st().lines.clear();
}

}  // namespace engine
