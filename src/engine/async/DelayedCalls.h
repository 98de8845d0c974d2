#pragma once
// Calls made by name after a delay in scaled seconds, on behalf of an owner.
// The scheduler runs the due ones from its tick; an owner that is gone by then
// gets no call.
//
//   auto& calls = engine::Scheduler::current().delayedCalls();
//   calls.invoke(token, "Respawn", 1.5, [this] { respawn(); });
//   if (calls.isInvoking(token, "Respawn")) calls.cancel(token, "Respawn");

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Clock.h"

namespace engine {

class DelayedCalls {
  public:
    explicit DelayedCalls(const Clock& clock) : clock_(clock) {}

    // Several pending calls may share a name; each runs once. A delay of zero
    // or less runs at the next tick.
    void invoke(std::weak_ptr<void> owner, std::string name, double seconds,
                std::function<void()> fn);
    // Cancels every pending call of that owner under that name.
    void cancel(const std::weak_ptr<void>& owner, std::string_view name);
    void cancelAll(const std::weak_ptr<void>& owner);
    bool isInvoking(const std::weak_ptr<void>& owner, std::string_view name) const;

    // Runs the calls that are due, in order of due time. Calls added meanwhile
    // wait for the next run.
    void run();
    void clear() { calls_.clear(); }
    std::size_t pendingCount() const { return calls_.size(); }

  private:
    struct Call {
        std::weak_ptr<void> owner;
        std::string name;
        double due;
        std::uint64_t order;
        std::function<void()> fn;
    };
    static bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    }

    const Clock& clock_;
    std::vector<Call> calls_;
    // The calls being run; a call cancelled by an earlier one must not run.
    std::vector<Call>* running_ = nullptr;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
