/*
 * Keeps named calls in a list until scaled time reaches their due moment, then runs them as a
 * batch. run() moves the due calls out of calls_ and publishes the batch through running_, so
 * cancel() and cancelAll() can still reach those that have not had their turn. New calls land in
 * calls_ and so wait for a later run.
 */
#include "engine/async/DelayedCalls.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/async/TaskFailureLog.h"

namespace engine {

namespace {
// Absorbs the rounding of time summed frame by frame.
constexpr double kTimeSlack = 1e-9;
}  // namespace

void DelayedCalls::invoke(std::weak_ptr<void> owner, std::string name, double seconds,
                          std::function<void()> fn) {
    double due = clock_.scaledTime() + std::max(seconds, 0.0);
    calls_.push_back(Call{std::move(owner), std::move(name), due, nextOrder_++, std::move(fn)});
}

void DelayedCalls::cancel(const std::weak_ptr<void>& owner, std::string_view name) {
    auto matches = [&](const Call& c) { return c.name == name && sameOwner(c.owner, owner); };
    std::erase_if(calls_, matches);
    if (running_) {
        for (auto& call : *running_) {
            // run() is iterating this vector, so the entry is blanked rather than erased.
            if (matches(call)) call.fn = nullptr;
        }
    }
}

void DelayedCalls::cancelAll(const std::weak_ptr<void>& owner) {
    auto matches = [&](const Call& c) { return sameOwner(c.owner, owner); };
    std::erase_if(calls_, matches);
    if (running_) {
        for (auto& call : *running_) {
            if (matches(call)) call.fn = nullptr;
        }
    }
}

bool DelayedCalls::isInvoking(const std::weak_ptr<void>& owner, std::string_view name) const {
    // A call already taken out by run() no longer counts, even while its function executes.
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.name == name && !c.owner.expired() && sameOwner(c.owner, owner);
    });
}

void DelayedCalls::run() {
    const double now = clock_.scaledTime() + kTimeSlack;
    std::vector<Call> due;
    std::vector<Call> waiting;
    for (auto& call : calls_) {
        if (call.owner.expired()) continue;
        (call.due <= now ? due : waiting).push_back(std::move(call));
    }
    calls_ = std::move(waiting);
    // std::sort is not stable, so the order number keeps calls with equal due times in the order
    // they were made.
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    running_ = &due;
    for (auto& call : due) {
        // An earlier call may have destroyed this one's owner or cancelled it.
        if (call.owner.expired() || !call.fn) continue;
        // Moved to a local, so a call that cancels itself does not destroy the function being
        // executed.
        auto fn = std::move(call.fn);
        try {
            fn();
        } catch (...) {
            reportTaskFailure("delayed call \"" + call.name + "\" failed",
                              std::current_exception());
        }
    }
    running_ = nullptr;
}

}  // namespace engine
