#pragma once
// A list of handlers replaced whole on every change: adding or removing swaps
// in a new list under a lock, so handlers may come and go from any thread, and
// a handler that removes itself while the list runs does not disturb that run.
// A handler is removed by the id its addition returned.
//
// HookList is the no-argument form the registry's per-frame hooks use.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Vorn {

template <typename Fn>
class HandlerList {
  public:
    using Id = uint64_t;

    Id add(Fn handler) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->emplace_back(++lastId_, std::move(handler));
        list_ = std::move(next);
        return lastId_;
    }
    // False when no handler has that id.
    bool remove(Id id) {
        std::lock_guard lock(mutex_);
        if (!list_) return false;
        auto next = std::make_shared<List>(*list_);
        auto it = std::find_if(next->begin(), next->end(), [id](auto& e) { return e.first == id; });
        if (it == next->end()) return false;
        next->erase(it);
        list_ = next->empty() ? nullptr : std::move(next);
        return true;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        list_.reset();
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return !list_;
    }
    // Calls every handler of the list as it stands now.
    template <typename... A>
    void invoke(const A&... args) const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = list_;
        }
        if (!snapshot) return;
        for (auto& [id, fn] : *snapshot) fn(args...);
    }

  private:
    using List = std::vector<std::pair<Id, Fn>>;
    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
    Id lastId_ = 0;
};

using HookList = HandlerList<std::function<void()>>;

}  // namespace Vorn
