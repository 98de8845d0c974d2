#pragma once
// What a finished wait resumes: a suspended coroutine frame, a frame routine
// (resumed only while its owner lives) or a plain callback.
//
//   Continuation c = Continuation::frame(handle);
//   c.resume();          // or let it drop: an unresumed frame is destroyed
//
// A continuation owns what it would resume. Dropping one unresumed destroys the
// waiting frame (or stops the routine), so a wait that can never end - a
// completion source dropped unset, a scheduler cleared at shutdown - does not
// leak the frames stacked on it.

#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

namespace detail {
struct RoutineControl;
}

class Continuation {
  public:
    static Continuation frame(std::coroutine_handle<> handle);
    static Continuation routine(std::shared_ptr<detail::RoutineControl> control);
    static Continuation callback(std::function<void()> fn);

    Continuation() = default;
    Continuation(Continuation&& other) noexcept;
    Continuation& operator=(Continuation&& other) noexcept;
    Continuation(const Continuation&) = delete;
    Continuation& operator=(const Continuation&) = delete;
    ~Continuation();

    explicit operator bool() const noexcept { return frame_ || routine_ || callback_; }

    // Runs what waits; the continuation is empty afterwards. Never throws: a
    // failing callback is reported through the task failure log.
    void resume() noexcept;

    // A bare coroutine frame can be handed over for symmetric transfer instead
    // of being resumed on this stack; anything else yields a null handle.
    std::coroutine_handle<> takeFrame() noexcept;

  private:
    void abandon() noexcept;

    std::coroutine_handle<> frame_;
    std::shared_ptr<detail::RoutineControl> routine_;
    std::function<void()> callback_;
};

}  // namespace engine
