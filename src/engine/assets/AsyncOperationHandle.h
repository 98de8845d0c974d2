#pragma once
// AsyncOperationHandle<T>: the caller's side of a keyed-asset operation. It is
// done on a later frame, then reports whether it succeeded, its result (empty
// when it failed) and why it failed.
//
//   auto h = engine::KeyedAssets::instance().loadAsset<engine::TextAsset>("Intro");
//   h.completed += [](engine::AsyncOperationHandle<std::shared_ptr<engine::TextAsset>>& done) {
//       if (done.status() == engine::AsyncOperationStatus::Succeeded) use(done.result());
//   };
//
// Handles are cheap copies of one shared state. AsyncOperationHandle<> (void)
// is also the untyped view of any handle.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Errors.h"

namespace engine {

enum class AsyncOperationStatus { None, Succeeded, Failed };

namespace detail {

class OperationState {
  public:
    virtual ~OperationState() = default;

    bool done = false;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::string error;
    std::string description;  // what the operation was asked to do, for messages
    std::vector<std::function<void()>> waiters;

    void finish(AsyncOperationStatus outcome, std::string why = {}) {
        if (done) return;
        done = true;
        status = outcome;
        error = std::move(why);
        auto run = std::move(waiters);
        waiters.clear();
        for (auto& w : run) w();
    }
};

template <typename T>
class OperationStateOf : public OperationState {
  public:
    T result{};
};

// An untyped handle sees every operation through its common part.
template <typename T>
struct StateFor {
    using type = OperationStateOf<T>;
};
template <>
struct StateFor<void> {
    using type = OperationState;
};
template <typename T>
using StateOf = typename StateFor<T>::type;

}  // namespace detail

template <typename T = void>
class AsyncOperationHandle;

// `handle.completed += fn`: fn runs once the operation is done (at once when it
// already is), with a handle on the operation.
template <typename T>
class CompletedEvent {
  public:
    explicit CompletedEvent(std::shared_ptr<detail::StateOf<T>> state) : state_(std::move(state)) {}
    CompletedEvent& operator+=(std::function<void(AsyncOperationHandle<T>&)> fn);

  private:
    std::shared_ptr<detail::StateOf<T>> state_;
};

template <typename T>
class AsyncOperationHandle {
  public:
    using State = detail::StateOf<T>;

    AsyncOperationHandle() : completed(nullptr) {}
    explicit AsyncOperationHandle(std::shared_ptr<State> state)
        : completed(state), state_(std::move(state)) {}
    AsyncOperationHandle(const AsyncOperationHandle& o) : completed(o.state_), state_(o.state_) {}
    AsyncOperationHandle& operator=(const AsyncOperationHandle& o) {
        state_ = o.state_;
        completed = CompletedEvent<T>(state_);
        return *this;
    }

    bool isValid() const { return state_ != nullptr; }
    bool isDone() const { return state_ && state_->done; }
    AsyncOperationStatus status() const {
        return state_ ? state_->status : AsyncOperationStatus::None;
    }
    // Why the operation failed; empty otherwise.
    const std::string& error() const { return checked().error; }
    float percentComplete() const { return isDone() ? 1.0f : 0.0f; }

    // The result once done; empty (a null pointer, an empty list) when the
    // operation failed or is still running.
    template <typename U = T>
    requires(!std::is_void_v<U>) const U& result() const { return checked().result; }

    // The untyped view of this operation.
    operator AsyncOperationHandle<>() const  // NOLINT: any handle is a handle
        requires(!std::is_void_v<T>) {
        return AsyncOperationHandle<>(state_);
    }

    bool operator==(const AsyncOperationHandle& o) const { return state_ == o.state_; }
    const std::shared_ptr<State>& state() const { return state_; }

    CompletedEvent<T> completed;

  private:
    const State& checked() const {
        if (!state_) throw InvalidOperation("use of an invalid operation handle");
        return *state_;
    }
    std::shared_ptr<State> state_;
};

template <typename T>
CompletedEvent<T>& CompletedEvent<T>::operator+=(std::function<void(AsyncOperationHandle<T>&)> fn) {
    if (!state_) throw InvalidOperation("completed += on an invalid operation handle");
    auto run = [state = state_, fn = std::move(fn)] {
        AsyncOperationHandle<T> h(state);
        fn(h);
    };
    if (state_->done)
        run();
    else
        state_->waiters.push_back(std::move(run));
    return *this;
}

}  // namespace engine
