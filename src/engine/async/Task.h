#pragma once
// Tasks: eagerly started coroutines with an optional result, awaited from other
// coroutines or observed through a callback. Everything runs on the main thread.
//
//   engine::Task<int> load() { co_await engine::nextFrame(); co_return 42; }
//   engine::Task<> play() { int n = co_await load(); ... }
//   auto t = play();               // already running up to its first suspension
//   t.onComplete([](const engine::Task<>& done) { if (done.isFaulted()) ...; });
//
// A Task is a move-only handle on shared state. Dropping it neither cancels nor
// destroys the coroutine: the frame lives until it finishes. A task that fails
// without anyone awaiting it, calling result() or exception() is reported
// through the task failure log when the last reference to it goes away.
//
// A wait that can never end (the completion source it waits on was dropped
// unset, or the scheduler was cleared) destroys the waiting frames instead of
// leaking them; such tasks never complete.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/Continuation.h"
#include "engine/async/Errors.h"

namespace engine {

template <typename T = void>
class Task;

namespace detail {

// Result-independent part of a task's shared state.
class TaskStateBase {
  public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    virtual ~TaskStateBase();

    bool isDone() const noexcept { return status_ != Status::Pending; }
    bool isFaulted() const noexcept { return status_ == Status::Faulted; }

    // Claims the right to complete; false if completed or completing already.
    bool beginCompletion() noexcept;
    void storeError(std::exception_ptr error) noexcept { error_ = std::move(error); }

    // Marks the task done and runs its waiters. With transfer allowed, a single
    // waiting coroutine frame is returned instead of resumed, for symmetric
    // transfer from a final suspension point.
    std::coroutine_handle<> finish(bool allowTransfer) noexcept;

    // The producer is gone without completing: drop (and thereby destroy) the waiters.
    void abandon() noexcept;

    // Resumes at once if done; drops the continuation if the task was abandoned.
    void addWaiter(Continuation waiter);

    // Reading the error counts as observing the failure.
    std::exception_ptr observeError() noexcept {
        observed_ = true;
        return error_;
    }
    void rethrowIfFaulted() {
        observed_ = true;
        if (error_) std::rethrow_exception(error_);
    }

  private:
    enum class Status { Pending, Succeeded, Faulted };
    Status status_ = Status::Pending;
    bool completing_ = false;
    bool abandoned_ = false;
    bool observed_ = false;
    std::exception_ptr error_;
    std::vector<Continuation> waiters_;
};

template <typename T>
class TaskState : public TaskStateBase {
  public:
    std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {};

template <typename T>
class TaskAwaiter {
  public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {
        if (!state_) throw InvalidOperation("awaiting an empty task handle");
    }

    bool await_ready() const noexcept { return state_->isDone(); }
    void await_suspend(std::coroutine_handle<> waiting) { subscribe(Continuation::frame(waiting)); }
    void subscribe(Continuation waiter) {
        // The awaiter lives in the waiting frame, which addWaiter may destroy.
        auto state = state_;
        state->addWaiter(std::move(waiter));
    }
    T await_resume() {
        state_->rethrowIfFaulted();
        if constexpr (!std::is_void_v<T>) return *state_->value;
    }

  private:
    std::shared_ptr<TaskState<T>> state_;
};

template <typename Promise>
struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
        // Take the state out first: once the frame is gone only locals remain.
        auto state = std::move(self.promise().state_);
        self.destroy();
        if (auto next = state->finish(true)) return next;
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <typename T>
class TaskPromiseBase {
  public:
    TaskPromiseBase() : state_(std::make_shared<TaskState<T>>()) { state_->beginCompletion(); }
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase() {
        // Still holding the state means the frame was destroyed while suspended.
        if (state_) state_->abandon();
    }

    std::suspend_never initial_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { state_->storeError(std::current_exception()); }

  protected:
    template <typename>
    friend struct TaskFinalAwaiter;
    std::shared_ptr<TaskState<T>> state_;
};

template <typename T>
class TaskPromise : public TaskPromiseBase<T> {
  public:
    Task<T> get_return_object();
    TaskFinalAwaiter<TaskPromise> final_suspend() const noexcept { return {}; }
    template <typename U>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) { this->state_->value.emplace(std::forward<U>(value)); }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
  public:
    Task<void> get_return_object();
    TaskFinalAwaiter<TaskPromise> final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
};

template <typename T>
struct TaskResultRef {
    using type = const T&;
};
template <>
struct TaskResultRef<void> {
    using type = void;
};

}  // namespace detail

template <typename T>
class Task {
  public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    static Task completed() requires std::is_void_v<T> {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->beginCompletion();
        state->finish(false);
        return Task(std::move(state));
    }
    template <typename U>
    static Task fromResult(U&& value) requires(!std::is_void_v<T> &&
                                               std::is_convertible_v<U&&, T>) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->beginCompletion();
        state->value.emplace(std::forward<U>(value));
        state->finish(false);
        return Task(std::move(state));
    }
    static Task fromException(std::exception_ptr error) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->beginCompletion();
        state->storeError(std::move(error));
        state->finish(false);
        return Task(std::move(state));
    }

    // False for a default-constructed or moved-from handle.
    bool valid() const noexcept { return state_ != nullptr; }
    bool isDone() const noexcept { return state_ && state_->isDone(); }
    bool isFaulted() const noexcept { return state_ && state_->isFaulted(); }
    bool isSucceeded() const noexcept { return isDone() && !isFaulted(); }

    // The result of a finished task; rethrows its failure. Throws
    // InvalidOperation on an empty handle or a task still running.
    typename detail::TaskResultRef<T>::type result() const {
        if (!isDone()) throw InvalidOperation("task result read before the task finished");
        state_->rethrowIfFaulted();
        if constexpr (!std::is_void_v<T>) return *state_->value;
    }

    // The failure of a finished task, or null. Counts as observing it.
    std::exception_ptr exception() const noexcept {
        return isDone() ? state_->observeError() : nullptr;
    }

    // Calls fn with this task once it is done (at once if it already is). The
    // callback sees the outcome through the handle it is given; only reading
    // result() or exception() there counts as observing a failure.
    void onComplete(std::function<void(const Task&)> fn) const {
        if (!state_) throw InvalidOperation("onComplete on an empty task handle");
        state_->addWaiter(
            Continuation::callback([state = state_, fn = std::move(fn)] { fn(Task(state)); }));
    }

    detail::TaskAwaiter<T> operator co_await() const { return detail::TaskAwaiter<T>(state_); }

  private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <typename T>
Task<T> detail::TaskPromise<T>::get_return_object() {
    return Task<T>(this->state_);
}

inline Task<void> detail::TaskPromise<void>::get_return_object() {
    return Task<void>(state_);
}

}  // namespace engine
