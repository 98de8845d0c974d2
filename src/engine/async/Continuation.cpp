/*
 * Carries one waiter and gives it up at most once, by resuming it, handing it over or destroying
 * it. Each factory fills one of the three members, and resume() tests them in turn to find which.
 * Members are emptied before their content is used, because resumed or destroyed code may reach
 * back to this object, and a handle left behind would be used twice.
 */
#include "engine/async/Continuation.h"

#include <exception>
#include <utility>

#include "engine/async/Routine.h"
#include "engine/async/TaskFailureLog.h"

namespace engine {

Continuation Continuation::frame(std::coroutine_handle<> handle) {
    Continuation c;
    c.frame_ = handle;
    return c;
}

Continuation Continuation::routine(std::shared_ptr<detail::RoutineControl> control) {
    Continuation c;
    c.routine_ = std::move(control);
    return c;
}

Continuation Continuation::callback(std::function<void()> fn) {
    Continuation c;
    c.callback_ = std::move(fn);
    return c;
}

// A moved-from std::function may still test true, so exchange empties it explicitly.
Continuation::Continuation(Continuation&& other) noexcept
    : frame_(std::exchange(other.frame_, {})),
      routine_(std::move(other.routine_)),
      callback_(std::exchange(other.callback_, nullptr)) {}

Continuation& Continuation::operator=(Continuation&& other) noexcept {
    // Without this test, moving an object onto itself would destroy the frame it holds.
    if (this != &other) {
        abandon();
        frame_ = std::exchange(other.frame_, {});
        routine_ = std::move(other.routine_);
        callback_ = std::exchange(other.callback_, nullptr);
    }
    return *this;
}

Continuation::~Continuation() {
    abandon();
}

void Continuation::resume() noexcept {
    if (auto frame = std::exchange(frame_, {})) {
        frame.resume();
    } else if (auto control = std::move(routine_)) {
        // An orphaned or stopped routine stays suspended; the scheduler
        // destroys its frame at the next tick.
        if (control->alive()) control->frame.resume();
    } else if (auto fn = std::exchange(callback_, nullptr)) {
        try {
            fn();
        } catch (...) {
            reportTaskFailure("task completion callback failed", std::current_exception());
        }
    }
}

std::coroutine_handle<> Continuation::takeFrame() noexcept {
    // Leaves a routine or callback in place, so the caller can still resume() it after a null
    // handle.
    return std::exchange(frame_, {});
}

void Continuation::abandon() noexcept {
    if (auto frame = std::exchange(frame_, {})) frame.destroy();
    // What a routine waited for can no longer happen: let the next tick reap it.
    if (auto control = std::move(routine_)) control->stopped = true;
    callback_ = nullptr;
}

}  // namespace engine
