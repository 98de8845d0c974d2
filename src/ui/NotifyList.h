#pragma once
// A list of no-argument notification handlers, each added under an owner key so
// that the owner's handler can be taken out again. Invoking calls a snapshot,
// so handlers may add or remove handlers while the list runs.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn {

class NotifyList {
  public:
    void add(const void* owner, std::function<void()> fn) {
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->emplace_back(owner, std::move(fn));
        list_ = std::move(next);
    }
    void remove(const void* owner) {
        if (!list_) return;
        auto next = std::make_shared<List>(*list_);
        next->erase(std::remove_if(next->begin(), next->end(),
                                   [owner](auto& e) { return e.first == owner; }),
                    next->end());
        list_ = next->empty() ? nullptr : std::move(next);
    }
    bool empty() const { return !list_; }
    size_t size() const { return list_ ? list_->size() : 0; }
    void invoke() const {
        auto snapshot = list_;
        if (!snapshot) return;
        for (auto& [owner, fn] : *snapshot) fn();
    }

  private:
    using List = std::vector<std::pair<const void*, std::function<void()>>>;
    std::shared_ptr<const List> list_;
};

}  // namespace Vorn
