#pragma once
// A process-wide list of no-argument handlers. Adding or removing swaps in a
// new list under a lock, so handlers may come and go from any thread, and a
// handler that removes itself while the list runs does not disturb that run.
// A handler is removed by the id its addition returned.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Vorn {

class HookList {
  public:
    using Id = uint64_t;

    Id add(std::function<void()> handler) {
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
    void invoke() const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = list_;
        }
        if (!snapshot) return;
        for (auto& [id, fn] : *snapshot) fn();
    }

  private:
    using List = std::vector<std::pair<Id, std::function<void()>>>;
    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
    Id lastId_ = 0;
};

}  // namespace Vorn
