/*
 * Waits for a set of operation handles by giving each one its own task and joining those tasks
 * into one.
 */
#include "services/TaskEx.h"

#include "engine/async/Scheduler.h"
#include "engine/async/WhenAll.h"

namespace Vorn {

namespace {
// The handle is taken by value, so the coroutine keeps its own copy across frames. One that is
// already done finishes without waiting for a frame.
engine::Task<> untilDone(engine::AsyncOperationHandle<> handle) {
    while (!handle.isDone()) co_await engine::nextFrame();
}
}  // namespace

engine::Task<> TaskEx::WhenAll(std::vector<engine::AsyncOperationHandle<>> handles) {
    std::vector<engine::Task<>> waits;
    waits.reserve(handles.size());
    for (auto& h : handles) {
        // An invalid handle becomes a failed task instead of a throw from this call, and the
        // remaining handles still get their waits.
        if (!h.isValid())
            waits.push_back(engine::Task<>::fromException(std::make_exception_ptr(
                engine::InvalidOperation("WhenAll of an invalid operation handle"))));
        else
            waits.push_back(untilDone(h));
    }
    return engine::whenAll(std::move(waits));
}

}  // namespace Vorn
