#pragma once
// A multicast event whose subscriber list is replaced whole on every change
// (compare-and-swap on a shared list), so subscribers may come and go from any
// thread while a raise walks the list it started with.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

template <typename... Args>
class AtomicEvent {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id subscribe(Handler handler) {
        Id id = nextId_.fetch_add(1) + 1;
        update([&](List& l) { l.emplace_back(id, handler); });
        return id;
    }
    void unsubscribe(Id id) {
        update([&](List& l) { std::erase_if(l, [id](auto& e) { return e.first == id; }); });
    }
    size_t size() const {
        auto l = list_.load();
        return l ? l->size() : 0;
    }
    void raise(Args... args) const {
        auto l = list_.load();
        if (!l) return;
        for (auto& [id, fn] : *l) fn(args...);
    }

  private:
    using List = std::vector<std::pair<Id, Handler>>;

    template <typename F>
    void update(F&& change) {
        auto old = list_.load();
        for (;;) {
            auto next = std::make_shared<const List>([&] {
                List l = old ? *old : List{};
                change(l);
                return l;
            }());
            if (list_.compare_exchange_weak(old, next)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Id> nextId_{0};
};

}  // namespace platform
