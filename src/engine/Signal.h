#pragma once
// Signal: something that happens to the object that owns it, and the handlers
// that want to know. connect() returns the Connection that keeps a handler; the
// handler runs until the connection ends or the signal is destroyed, whichever
// comes first:
//
//   engine::Signal<engine::Vec2> fired;
//   engine::Connection c = fired.connect([](engine::Vec2 d) { ... });
//   fired.emit({0, 1});
//
// Handlers run in the order they connected. One that ends its own or another's
// connection while the signal runs is safe: a handler removed is not called, a
// handler added waits for the next emit. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Connection.h"

namespace engine {

template <typename... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Handler handler) {
        const uint64_t id = ++slots_->lastId;
        slots_->list.push_back({id, std::move(handler)});
        return Connection([weak = std::weak_ptr<Slots>(slots_), id] {
            if (auto slots = weak.lock()) slots->remove(id);
        });
    }

    void emit(Args... args) const {
        // A handler may destroy the signal's owner: the list stays alive until the run ends.
        const std::shared_ptr<Slots> slots = slots_;
        const uint64_t last = slots->lastId;
        ++slots->running;
        for (size_t i = 0; i < slots->list.size(); ++i) {
            if (slots->list[i].id > last) break;
            if (!slots->list[i].handler) continue;
            const Handler handler = slots->list[i].handler;
            handler(args...);
        }
        if (--slots->running == 0) slots->compact();
    }

    bool empty() const {
        for (const auto& slot : slots_->list)
            if (slot.handler) return false;
        return true;
    }

  private:
    struct Slot {
        uint64_t id;
        Handler handler;
    };
    struct Slots {
        std::vector<Slot> list;
        uint64_t lastId = 0;
        int running = 0;
        bool holes = false;
        void remove(uint64_t id) {
            for (auto& slot : list)
                if (slot.id == id) slot.handler = nullptr;
            holes = true;
            if (running == 0) compact();
        }
        void compact() {
            if (!holes) return;
            std::erase_if(list, [](const Slot& s) { return !s.handler; });
            holes = false;
        }
    };
    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace engine
