#pragma once
// Frame routines: coroutines bound to an owner's lifetime token. Once the owner
// is gone (or the routine is stopped) it is never resumed again, and its frame
// is destroyed - locals and all - at the next scheduler tick.
//
//   engine::Routine blink(Sprite& s) {
//       for (;;) { s.toggle(); co_await engine::delaySeconds(0.5); }
//   }
//   auto handle = engine::startRoutine(component.lifetime(), blink(sprite));
//
// A routine runs at once up to its first wait. It may await the scheduler's
// waits (nextFrame, delayFrames, delayMs, delaySeconds) and tasks; awaiting
// anything else does not compile, because every wait must know whose routine
// it resumes. A failure inside a routine ends it and is written to the task
// failure log.

#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/async/Continuation.h"

namespace engine {

namespace detail {

struct RoutineControl {
    std::coroutine_handle<> frame;  // null once finished or destroyed
    std::weak_ptr<void> owner;
    bool stopped = false;

    bool alive() const noexcept { return frame && !stopped && !owner.expired(); }
    void destroyFrame() noexcept {
        if (auto f = std::exchange(frame, {})) f.destroy();
    }
};

// A wait that can be told what to resume: the scheduler's waits and task awaiters.
template <typename A>
concept SubscribableAwaiter = requires(A& a, Continuation c) {
    { a.await_ready() } -> std::convertible_to<bool>;
    a.subscribe(std::move(c));
    a.await_resume();
};

template <typename A>
class RoutineAwaiter {
  public:
    RoutineAwaiter(A&& inner, std::weak_ptr<RoutineControl> control)
        : inner_(std::forward<A>(inner)), control_(std::move(control)) {}

    bool await_ready() { return inner_.await_ready(); }
    void await_suspend(std::coroutine_handle<>) {
        inner_.subscribe(Continuation::routine(control_.lock()));
    }
    decltype(auto) await_resume() { return inner_.await_resume(); }

  private:
    A inner_;  // a reference when the routine awaits an lvalue awaiter
    std::weak_ptr<RoutineControl> control_;
};

}  // namespace detail

class Routine {
  public:
    class promise_type {
      public:
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        auto final_suspend() const noexcept {
            struct Final {
                bool await_ready() const noexcept { return false; }
                void await_suspend(std::coroutine_handle<promise_type> self) const noexcept {
                    if (auto control = self.promise().control_.lock()) control->frame = {};
                    self.destroy();
                }
                void await_resume() const noexcept {}
            };
            return Final{};
        }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept;

        template <typename A>
        auto await_transform(A&& awaitable) {
            if constexpr (requires { std::forward<A>(awaitable).operator co_await(); }) {
                using Inner = decltype(std::forward<A>(awaitable).operator co_await());
                static_assert(detail::SubscribableAwaiter<std::remove_reference_t<Inner>>,
                              "a routine can await only scheduler waits and tasks");
                return detail::RoutineAwaiter<Inner>(std::forward<A>(awaitable).operator co_await(),
                                                     control_);
            } else {
                static_assert(detail::SubscribableAwaiter<std::remove_reference_t<A>>,
                              "a routine can await only scheduler waits and tasks");
                return detail::RoutineAwaiter<A>(std::forward<A>(awaitable), control_);
            }
        }

      private:
        friend class Scheduler;
        std::weak_ptr<detail::RoutineControl> control_;
    };

    Routine(Routine&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (frame_) frame_.destroy();
            frame_ = std::exchange(other.frame_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started still owns its (unstarted) frame.
    ~Routine() {
        if (frame_) frame_.destroy();
    }

  private:
    friend class Scheduler;
    explicit Routine(std::coroutine_handle<promise_type> frame) : frame_(frame) {}
    std::coroutine_handle<promise_type> frame_;
};

// Refers to one started routine without keeping it alive.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineControl> control)
        : control_(std::move(control)) {}

    // True while the routine has not finished and has not been stopped or orphaned.
    bool isRunning() const noexcept {
        auto control = control_.lock();
        return control && control->alive();
    }
    // The routine is never resumed again; its frame goes at the next tick.
    void stop() const noexcept {
        if (auto control = control_.lock()) control->stopped = true;
    }

  private:
    std::weak_ptr<detail::RoutineControl> control_;
};

// Shorthands for Scheduler::current().startRoutine / stopRoutines.
RoutineHandle startRoutine(std::weak_ptr<void> owner, Routine routine);
void stopRoutines(const std::weak_ptr<void>& owner);

}  // namespace engine
