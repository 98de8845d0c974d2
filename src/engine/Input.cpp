#include "engine/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/Platform.h"
#include "engine/Resources.h"

namespace engine {

namespace {
struct State {
    std::vector<PointerEvent> pointer;
    std::vector<int> keys;
    std::vector<std::string> drops;
    bool held = false;
    Vec2 pixel;
};
State& st() {
    static State s;
    return s;
}
}  // namespace

void Input::push(const PointerEvent& e) {
    st().pointer.push_back(e);
    // A cancel carries no place: the pointer stays where it was last seen.
    if (e.type != PointerEvent::Type::Cancel) st().pixel = e.pixel;
    if (e.type == PointerEvent::Type::Down) st().held = true;
    if (e.type == PointerEvent::Type::Up || e.type == PointerEvent::Type::Cancel) st().held = false;
}

std::vector<PointerEvent> Input::takePointerEvents() {
    // Swapping with an empty vector hands over each event once and leaves the queue ready for new
    // ones.
    std::vector<PointerEvent> out;
    out.swap(st().pointer);
    return out;
}

bool Input::pointerHeld() {
    return st().held;
}
Vec2 Input::pointerPixel() {
    return st().pixel;
}
void Input::pushKey(int key) {
    st().keys.push_back(key);
}
bool Input::keyPressedThisFrame(int key) {
    return std::find(st().keys.begin(), st().keys.end(), key) != st().keys.end();
}
void Input::pushDrop(std::string path) {
    st().drops.push_back(std::move(path));
}
std::vector<std::string> Input::takeDrops() {
    std::vector<std::string> out;
    out.swap(st().drops);
    return out;
}
void Input::endFrame() {
    st().keys.clear();
    st().drops.clear();
}

InputScript InputScript::load(const std::filesystem::path& file) {
    return parse(readTextFile(file), file.string());
}

InputScript InputScript::parse(const std::string& text, const std::string& name) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": " + why);
        };
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) fail("not valid JSON (or a number out of range)");
        if (!j.is_object()) fail("not a JSON object");
        if (!j.contains("frame") || !j["frame"].is_number_integer() ||
            j["frame"].get<long long>() < 0 || j["frame"].get<long long>() > 100000000)
            fail("needs a non-negative integer \"frame\"");
        int frame = j["frame"].get<int>();
        int found = 0;
        if (auto it = j.find("key"); it != j.end()) {
            ++found;
            const SDL_Keycode code =
                it->is_string() ? SDL_GetKeyFromName(it->get<std::string>().c_str()) : SDLK_UNKNOWN;
            if (code == SDLK_UNKNOWN) fail("\"key\" needs the name of a key, such as \"Escape\"");
            script.keys_[frame].push_back(static_cast<int>(code));
        }
        for (auto [key, type] : {std::pair{"down", PointerEvent::Type::Down},
                                 std::pair{"move", PointerEvent::Type::Move},
                                 std::pair{"up", PointerEvent::Type::Up}}) {
            auto it = j.find(key);
            if (it == j.end()) continue;
            ++found;
            if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
                !(*it)[1].is_number())
                fail(std::string("\"") + key + "\" needs [x, y] in window pixels");
            double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
                fail(std::string("\"") + key +
                     "\" has a coordinate that is not a finite pixel position");
            script.events_[frame].push_back({type, {static_cast<float>(x), static_cast<float>(y)}});
        }
        if (auto it = j.find("drop"); it != j.end()) {
            ++found;
            if (!it->is_string() || it->get<std::string>().empty() ||
                it->get<std::string>().size() > 4096)
                fail("\"drop\" needs the path of the dropped file");
            script.drops_[frame].push_back(it->get<std::string>());
        }
        if (auto it = j.find("cancel"); it != j.end()) {
            ++found;
            if (*it != true) fail("\"cancel\" needs true");
            script.events_[frame].push_back({PointerEvent::Type::Cancel, {}});
        }
        if (found == 0)
            fail("needs one of \"down\", \"move\", \"up\", \"cancel\", \"key\" or \"drop\"");
        if (script.events_[frame].size() + script.keys_[frame].size() +
                script.drops_[frame].size() >
            kMaxEventsPerFrame)
            fail("more than " + std::to_string(kMaxEventsPerFrame) + " events in frame " +
                 std::to_string(frame) + ", more than a frame can take in");
    }
    return script;
}

void InputScript::deliver(int frame) const {
    // Scripts are written in window pixels, as a player's pointer reports them.
    if (auto it = events_.find(frame); it != events_.end())
        for (auto& e : it->second) Input::push({e.type, Screen::windowToView(e.pixel)});
    if (auto it = keys_.find(frame); it != keys_.end())
        for (int key : it->second) Input::pushKey(key);
    if (auto it = drops_.find(frame); it != drops_.end())
        for (const auto& path : it->second) Input::pushDrop(path);
}

size_t InputScript::size() const {
    size_t n = 0;
    for (auto& [f, list] : events_) n += list.size();
    for (auto& [f, list] : keys_) n += list.size();
    for (auto& [f, list] : drops_) n += list.size();
    return n;
}

}  // namespace engine
