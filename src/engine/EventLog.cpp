#include "engine/EventLog.h"

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/OutputFile.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct State {
    std::unique_ptr<OutputFile> file;
    bool capture = false;
    std::vector<std::string> lines;
};
State& st() {
    static State s;
    return s;
}
}  // namespace

bool EventLog::open(const std::string& path, std::string* error) {
    close();
    auto file = std::make_unique<OutputFile>();
    if (!file->open(path, "the event log", OutputFile::Kind::Log, error)) return false;
    st().file = std::move(file);
    return true;
}

bool EventLog::close() {
    if (!st().file) return true;
    const bool ok = st().file->close();
    st().file.reset();
    return ok;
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
        // Each line reaches the file at once, so a run that crashes keeps its log up to there.
        text += '\n';
        s.file->write(text);
        text.pop_back();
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
