#pragma once
// TaskEx: the engine's asynchronous operations - keyed-asset handles, resource
// requests and package requests - as tasks, so framework code awaits them all
// the same way.
//
//   auto window = co_await Vorn::TaskEx::ToTask(keyed.instantiate("_UI/主界面"));
//   auto table = co_await
//   Vorn::TaskEx::ToTask<engine::TextAsset>(engine::Resources::instance().loadAsync("t"));

#include <memory>
#include <vector>

#include "engine/Errors.h"
#include "engine/Resources.h"
#include "engine/assets/AssetPackage.h"
#include "engine/assets/AsyncOperationHandle.h"
#include "engine/async/CompletionSource.h"
#include "engine/async/Task.h"

namespace Vorn {

class TaskEx {
  public:
    // Completes with the handle's result once the handle is done. A failed
    // operation is not an error here: the task yields what the handle holds
    // (nothing, for a failed load).
    template <typename T>
    static engine::Task<T> ToTask(engine::AsyncOperationHandle<T> handle);

    // Completes with the request's asset as a T, or nothing when there is no
    // asset or it is of another type.
    template <typename T>
    static engine::Task<std::shared_ptr<T>> ToTask(
        std::shared_ptr<engine::ResourceRequest> request);
    template <typename T>
    static engine::Task<std::shared_ptr<T>> ToTask(std::shared_ptr<engine::PackageRequest> request);

    // Completes once every handle reports done, each polled once per frame; at
    // once for none.
    static engine::Task<> WhenAll(std::vector<engine::AsyncOperationHandle<>> handles);

  private:
    template <typename T, typename Request>
    static engine::Task<std::shared_ptr<T>> requestTask(std::shared_ptr<Request> request,
                                                        const char* what);
};

template <typename T>
engine::Task<T> TaskEx::ToTask(engine::AsyncOperationHandle<T> handle) {
    if (!handle.isValid())
        return engine::Task<T>::fromException(std::make_exception_ptr(
            engine::InvalidOperation("ToTask of an invalid operation handle")));
    engine::CompletionSource<T> source;
    auto task = source.task();
    handle.completed += [source](engine::AsyncOperationHandle<T>& done) mutable {
        if constexpr (std::is_void_v<T>) {
            (void)done;
            source.trySetResult();
        } else {
            source.trySetResult(done.result());
        }
    };
    return task;
}

template <typename T, typename Request>
engine::Task<std::shared_ptr<T>> TaskEx::requestTask(std::shared_ptr<Request> request,
                                                     const char* what) {
    // A missing request would leave its awaiters waiting forever; say so instead.
    if (!request)
        return engine::Task<std::shared_ptr<T>>::fromException(std::make_exception_ptr(
            engine::NullReference(std::string("ToTask of a null ") + what)));
    engine::CompletionSource<std::shared_ptr<T>> source;
    auto task = source.task();
    auto finish = [source](Request& done) mutable {
        source.trySetResult(std::dynamic_pointer_cast<T>(done.asset));
    };
    if (request->isDone)
        finish(*request);
    else
        request->completed.push_back(std::move(finish));
    return task;
}

template <typename T>
engine::Task<std::shared_ptr<T>> TaskEx::ToTask(std::shared_ptr<engine::ResourceRequest> request) {
    return requestTask<T>(std::move(request), "resource request");
}

template <typename T>
engine::Task<std::shared_ptr<T>> TaskEx::ToTask(std::shared_ptr<engine::PackageRequest> request) {
    return requestTask<T>(std::move(request), "package request");
}

}  // namespace Vorn
