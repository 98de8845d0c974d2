#pragma once
// The machinery shared by the process-wide pools: idle stock, lent instances compared
// by identity, and one lock per pool.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Errors.h"

namespace Vorn::Core {

// Raised when something is given back to a pool that did not lend it (or gave it
// back already). Carries the name of the refused argument.
class PoolArgumentError : public engine::InvalidArgument {
  public:
    PoolArgumentError(const std::string& message, std::string paramName)
        : engine::InvalidArgument(message), paramName_(std::move(paramName)) {}
    const std::string& paramName() const noexcept { return paramName_; }

  private:
    std::string paramName_;
};

namespace detail {

// Tag keeps pools of the same instance type apart (a ManualPool<std::vector<int>> is
// not the ListPool<int>).
template <typename C, typename Tag>
class LendingPool {
  public:
    // One pool per instantiation for the whole process. It is never destroyed, so a
    // borrower still holding an instance during shutdown never sees it freed under it.
    static LendingPool& instance() {
        static auto* pool = new LendingPool();
        return *pool;
    }

    // make() builds a new instance when there is no idle one; prepare(c) runs before
    // it is recorded as lent. An error from either passes to the caller with the lock
    // released; an instance whose preparation failed is discarded, not lent.
    template <typename Make, typename Prepare>
    C& lend(Make&& make, Prepare&& prepare) {
        std::lock_guard guard(lock_);
        if (free_.empty()) {
            std::unique_ptr<C> made = make();
            if (!made) throw engine::NullReference("The pool's constructor returned nothing.");
            free_.push_back(std::move(made));
        }
        std::unique_ptr<C> item = std::move(free_.back());
        free_.pop_back();
        prepare(*item);
        C& lent = *item;
        busy_.emplace(&lent, std::move(item));
        return lent;
    }

    // reset(c) runs before the instance goes back to the idle stock; if it fails the
    // instance stays lent, so the caller may try again.
    template <typename Reset>
    void giveBack(C& item, Reset&& reset, const char* message, const char* paramName) {
        std::lock_guard guard(lock_);
        auto it = busy_.find(&item);
        if (it == busy_.end()) throw PoolArgumentError(message, paramName);
        reset(item);
        free_.push_back(std::move(it->second));
        busy_.erase(it);
    }

    std::size_t idleCount() {
        std::lock_guard guard(lock_);
        return free_.size();
    }

  private:
    LendingPool() = default;

    std::mutex lock_;
    std::vector<std::unique_ptr<C>> free_;  // used as a stack: last given back, first lent
    std::unordered_map<const C*, std::unique_ptr<C>> busy_;
};

// Fills a freshly borrowed collection; if filling fails it goes back to its pool.
template <typename C, typename Fill, typename GiveBack>
C& fillOrGiveBack(C& borrowed, Fill&& fill, GiveBack&& giveBack) {
    try {
        fill(borrowed);
    } catch (...) {
        giveBack(borrowed);
        throw;
    }
    return borrowed;
}

}  // namespace detail
}  // namespace Vorn::Core
