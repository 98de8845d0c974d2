#pragma once
// EventLog: the observable record of a run, one JSON object per line with at
// least "frame", "kind" and "name". Game messages, window changes, sounds,
// haptics, analytics and ads all write here when a log file is open.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EventLog {
  public:
    // Starts the log file (see OutputFile); false with the reason logged and in `error`.
    static bool open(const std::string& path, std::string* error = nullptr);
    // Puts the file in place; false when it could not be written.
    static bool close();
    static bool isOpen();
    // Adds frame, kind and name in front of the given fields.
    static void write(std::string_view kind, std::string_view name,
                      const nlohmann::ordered_json& fields = {});
    // Lines written so far (kept only when capture is on; tests read them).
    static void setCapture(bool on);
    static const std::vector<std::string>& captured();
    static void clearCaptured();
};

}  // namespace engine
