#pragma once
// AppLifecycle: turns the window's and the operating system's lifecycle events
// into whether the application is paused. It is paused while the window is
// minimised, hidden (a browser tab in the background arrives this way) or
// without the keyboard focus, and while a phone has sent it to the background;
// it resumes when none of these holds any more.

#include <optional>

union SDL_Event;

namespace engine {

class AppLifecycle {
  public:
    // Whether the application is paused after `event`; nothing when the event is
    // not a lifecycle event.
    std::optional<bool> onEvent(const SDL_Event& event);
    bool paused() const { return minimised_ || hidden_ || unfocused_ || background_; }

  private:
    bool minimised_ = false;
    bool hidden_ = false;
    bool unfocused_ = false;
    bool background_ = false;
};

}  // namespace engine
