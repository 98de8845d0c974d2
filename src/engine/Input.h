#pragma once
// Input: pointer and key events of the current frame, from the window (mouse,
// touch) or from a scripted input file. The UI event system consumes the
// pointer events each frame.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct PointerEvent {
    // Cancel: the system took the pointer over (a phone's gesture, a call); the
    // press ends where it is, as neither a click nor a release that acts.
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Down;
    Vec2 pixel;  // view pixels (Screen), y down from the view's top-left corner
};

class Input {
  public:
    // Events queued for this frame, in arrival order.
    static void push(const PointerEvent& e);
    static std::vector<PointerEvent> takePointerEvents();
    static bool pointerHeld();
    static Vec2 pointerPixel();

    static void pushKey(int sdlKeycode);
    static bool keyPressedThisFrame(int sdlKeycode);

    // Files dropped on the window this frame (their paths as the system gave them),
    // for whoever takes them; what no one takes is gone at the frame's end.
    static void pushDrop(std::string path);
    static std::vector<std::string> takeDrops();
    static void endFrame();
};

// A scripted input file: one JSON object per line, {"frame":N,"down"|"move"|"up":[x,y]}
// for the pointer, in window pixels (the same as the view's unless the window shows
// a surround), {"frame":N,"key":"Escape"} for a key press (a key's name as the
// windowing library spells it: "Escape", "AC Back", "F11"), or
// {"frame":N,"drop":"path/to/file"} for a file dropped on the window.
class InputScript {
  public:
    // Events one frame may get: each one searches the scene for its receiver, so
    // hundreds of thousands in a frame would stall it for minutes.
    static constexpr size_t kMaxEventsPerFrame = 1000;

    // Reads the whole file; throws std::runtime_error naming the file and line on
    // a malformed line, a non-finite coordinate or a frame of too many events.
    static InputScript load(const std::filesystem::path& file);
    static InputScript parse(const std::string& text, const std::string& name);
    // Queues the events of `frame` into Input.
    void deliver(int frame) const;
    size_t size() const;
    int lastFrame() const {
        const int pointer = events_.empty() ? 0 : events_.rbegin()->first;
        const int keys = keys_.empty() ? 0 : keys_.rbegin()->first;
        const int drops = drops_.empty() ? 0 : drops_.rbegin()->first;
        const int last = pointer > keys ? pointer : keys;
        return last > drops ? last : drops;
    }

  private:
    std::map<int, std::vector<PointerEvent>> events_;
    std::map<int, std::vector<int>> keys_;
    std::map<int, std::vector<std::string>> drops_;
};

}  // namespace engine
