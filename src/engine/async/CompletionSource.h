#pragma once
// The producer side of a task that is completed by hand, typically from a
// callback of some other system.
//
//   engine::CompletionSource<int> source;
//   request.onDone([source](int v) { source.trySetResult(v); });
//   co_return co_await source.task();
//
// Copies share one task; the first completion wins and later ones return false.
// When the last copy goes away without completing, the task is abandoned: it
// never completes and the coroutines waiting on it are destroyed.

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/async/Task.h"

namespace engine {

template <typename T = void>
class CompletionSource {
  public:
    CompletionSource() : producer_(std::make_shared<Producer>()) {}

    Task<T> task() const { return Task<T>(producer_->state); }
    bool isDone() const noexcept { return producer_->state->isDone(); }

    bool trySetResult() requires std::is_void_v<T> {
        auto& state = producer_->state;
        if (!state->beginCompletion()) return false;
        state->finish(false);
        return true;
    }

    template <typename U>
    bool trySetResult(U&& value) requires(!std::is_void_v<T> && std::is_convertible_v<U&&, T>) {
        auto& state = producer_->state;
        if (!state->beginCompletion()) return false;
        state->value.emplace(std::forward<U>(value));
        state->finish(false);
        return true;
    }

    bool trySetException(std::exception_ptr error) {
        auto state = producer_->state;
        if (!error || !state->beginCompletion()) return false;
        state->storeError(std::move(error));
        state->finish(false);
        return true;
    }

  private:
    struct Producer {
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        Producer() = default;
        Producer(const Producer&) = delete;
        Producer& operator=(const Producer&) = delete;
        ~Producer() { state->abandon(); }
    };
    std::shared_ptr<Producer> producer_;
};

}  // namespace engine
