#pragma once
// Joins tasks: the joined task completes once the last of them has, carrying
// the first failure in completion order (after all have finished) or, for tasks
// with a result, every result in input order.
//
//   co_await engine::whenAll(std::move(loads));              // std::vector<Task<>>
//   std::vector<int> sizes = co_await engine::whenAll(std::move(counts));

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/CompletionSource.h"
#include "engine/async/Task.h"

namespace engine {

namespace detail {
template <typename T>
struct JoinState {
    explicit JoinState(std::size_t count) : remaining(count) {
        if constexpr (!std::is_void_v<T>) results.resize(count);
    }
    std::size_t remaining;
    std::exception_ptr firstError;
    std::conditional_t<std::is_void_v<T>, int, std::vector<std::optional<T>>> results{};
    CompletionSource<std::conditional_t<std::is_void_v<T>, void, std::vector<T>>> source;
};
}  // namespace detail

template <typename T>
auto whenAll(std::vector<Task<T>> tasks)
    -> Task<std::conditional_t<std::is_void_v<T>, void, std::vector<T>>> {
    using Joined = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;
    if (tasks.empty()) {
        if constexpr (std::is_void_v<T>) {
            return Task<void>::completed();
        } else {
            return Task<Joined>::fromResult(Joined{});
        }
    }
    auto join = std::make_shared<detail::JoinState<T>>(tasks.size());
    auto joined = join->source.task();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        tasks[i].onComplete([join, i](const Task<T>& done) {
            if (auto error = done.exception()) {
                if (!join->firstError) join->firstError = error;
            } else if constexpr (!std::is_void_v<T>) {
                join->results[i].emplace(done.result());
            }
            if (--join->remaining > 0) return;
            if (join->firstError) {
                join->source.trySetException(join->firstError);
            } else if constexpr (std::is_void_v<T>) {
                join->source.trySetResult();
            } else {
                Joined values;
                values.reserve(join->results.size());
                for (auto& slot : join->results) values.push_back(std::move(*slot));
                join->source.trySetResult(std::move(values));
            }
        });
    }
    return joined;
}

}  // namespace engine
