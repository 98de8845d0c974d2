#include "engine/async/Task.h"

#include "engine/async/TaskFailureLog.h"

namespace engine::detail {

TaskStateBase::~TaskStateBase() {
    if (status_ == Status::Faulted && !observed_)
        reportTaskFailure("unobserved task failure", error_);
}

bool TaskStateBase::beginCompletion() noexcept {
    if (status_ != Status::Pending || completing_ || abandoned_) return false;
    completing_ = true;
    return true;
}

std::coroutine_handle<> TaskStateBase::finish(bool allowTransfer) noexcept {
    status_ = error_ ? Status::Faulted : Status::Succeeded;
    completing_ = false;
    auto waiters = std::move(waiters_);
    waiters_.clear();
    if (allowTransfer && waiters.size() == 1) {
        if (auto frame = waiters.front().takeFrame()) return frame;
    }
    // A waiter may release the last reference to this state; only locals are
    // touched from here on.
    for (auto& waiter : waiters) waiter.resume();
    return {};
}

void TaskStateBase::abandon() noexcept {
    if (isDone() || abandoned_) return;
    abandoned_ = true;
    auto waiters = std::move(waiters_);
    waiters_.clear();
    // Destroying the waiting frames happens as `waiters` goes out of scope.
}

void TaskStateBase::addWaiter(Continuation waiter) {
    if (isDone()) {
        waiter.resume();
    } else if (!abandoned_) {
        waiters_.push_back(std::move(waiter));
    }
}

}  // namespace engine::detail
