#pragma once
// The subscribers of one event key: one handler per owner, walked in the order
// owners were added, except that a newcomer takes the slot of the owner that
// left most recently. A walk stops with InvalidOperation when the map changes
// under it, because the handlers it would still call are then undefined.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Errors.h"
#include "framework/IDelegate.h"

namespace Vorn {

template <typename H>
class OwnerMap {
  public:
    // False when the owner holds a handler here already.
    bool add(const IDelegate* owner, H handler) {
        if (index_.count(owner)) return false;
        size_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
            slots_[slot] = {owner, std::move(handler), true};
        } else {
            slot = slots_.size();
            slots_.push_back({owner, std::move(handler), true});
        }
        index_.emplace(owner, slot);
        ++version_;
        return true;
    }
    bool remove(const IDelegate* owner) {
        auto it = index_.find(owner);
        if (it == index_.end()) return false;
        Slot& s = slots_[it->second];
        s.used = false;
        s.handler = H{};
        s.owner = nullptr;
        free_.push_back(it->second);
        index_.erase(it);
        ++version_;
        return true;
    }
    bool contains(const IDelegate* owner) const { return index_.count(owner) != 0; }
    bool empty() const { return index_.empty(); }
    size_t size() const { return index_.size(); }

    // Calls fn(handler) for each subscriber. The handler is copied first so that a
    // subscriber removing itself does not destroy the handler that is running.
    template <typename F>
    void walk(const std::string& keyName, F&& fn) {
        const uint64_t version = version_;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].used) continue;
            H handler = slots_[i].handler;
            fn(handler);
            if (version_ != version)
                throw engine::InvalidOperation("the subscriptions of event " + keyName +
                                               " changed while it was being fired");
        }
    }

  private:
    struct Slot {
        const IDelegate* owner = nullptr;
        H handler{};
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::vector<size_t> free_;
    std::unordered_map<const IDelegate*, size_t> index_;
    uint64_t version_ = 0;
};

}  // namespace Vorn
