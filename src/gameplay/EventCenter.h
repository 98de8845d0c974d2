#pragma once
// The game's message center: a broadcast of a MessageType calls every listener
// registered for it, at once and in the order they were added. All listeners of
// one message share one signature, and a broadcast must use it; a mismatch
// throws engine::InvalidOperation with the center's fixed message.
//
// A broadcast walks the chain as it stood when the broadcast began: listeners
// added or removed meanwhile (a listener removing itself, for one) take effect
// from the next broadcast.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Errors.h"
#include "framework/EventArgs.h"
#include "gameplay/CallBack.h"
#include "gameplay/MessageType.h"

class EventCenter {
  public:
    template <typename... A>
    static void AddListener(MessageType eventType, CallBack<A...> callBack);
    // Shorthand for a member operation of a target.
    template <typename C, typename Cls, typename... A>
    static void AddListener(MessageType eventType, C* target, void (Cls::*method)(A...)) {
        AddListener(eventType, CallBack<A...>(target, method));
    }
    template <typename... A>
    static void RemoveListener(MessageType eventType, CallBack<A...> callBack);
    template <typename C, typename Cls, typename... A>
    static void RemoveListener(MessageType eventType, C* target, void (Cls::*method)(A...)) {
        RemoveListener(eventType, CallBack<A...>(target, method));
    }
    // Broadcast(type), Broadcast(type, 40), Broadcast<float>(type, 1.0) ...
    template <typename... A>
    static void Broadcast(MessageType eventType, const A&... args);

    // Listeners of a message (0 when it has no entry).
    static size_t ListenerCount(MessageType eventType);
    // Forgets every listener: a new run starts with an empty table.
    static void Clear();

  private:
    struct Chain {
        std::type_index type = typeid(void);
        std::string typeName;
        std::shared_ptr<void> listeners;  // std::vector<CallBack<A...>>
        size_t count = 0;
    };
    template <typename... A>
    using List = std::vector<CallBack<A...>>;

    static std::map<MessageType, Chain>& table();
    static Chain& OnListenerAdding(MessageType eventType, std::type_index type,
                                   const std::string& typeName);
    static Chain& OnListenerRemoving(MessageType eventType, std::type_index type,
                                     const std::string& typeName);
    static void OnListenerRemoved(MessageType eventType);
    [[noreturn]] static void broadcastMismatch(MessageType eventType);

    // The chain's list, copied first when a running broadcast still walks it.
    template <typename... A>
    static List<A...>& writable(Chain& chain) {
        if (!chain.listeners) {
            chain.listeners = std::make_shared<List<A...>>();
        } else if (chain.listeners.use_count() > 1) {
            chain.listeners = std::make_shared<List<A...>>(
                *std::static_pointer_cast<List<A...>>(chain.listeners));
        }
        return *std::static_pointer_cast<List<A...>>(chain.listeners);
    }
};

template <typename... A>
void EventCenter::AddListener(MessageType eventType, CallBack<A...> callBack) {
    Chain& chain = OnListenerAdding(eventType, typeid(CallBack<A...>), CallBack<A...>::typeName());
    chain.type = typeid(CallBack<A...>);
    chain.typeName = CallBack<A...>::typeName();
    writable<A...>(chain).push_back(std::move(callBack));
    ++chain.count;
}

template <typename... A>
void EventCenter::RemoveListener(MessageType eventType, CallBack<A...> callBack) {
    Chain& chain =
        OnListenerRemoving(eventType, typeid(CallBack<A...>), CallBack<A...>::typeName());
    auto& list = *std::static_pointer_cast<List<A...>>(chain.listeners);
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == callBack) {
            auto& w = writable<A...>(chain);
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
            --chain.count;
            break;
        }
    }
    OnListenerRemoved(eventType);
}

template <typename... A>
void EventCenter::Broadcast(MessageType eventType, const A&... args) {
    auto it = table().find(eventType);
    if (it == table().end()) return;
    if (it->second.type != std::type_index(typeid(CallBack<A...>))) broadcastMismatch(eventType);
    Vorn::logEvent("message", MessageTypeName(eventType), args...);
    // Holding the list keeps this broadcast's snapshot alive whatever listeners do.
    std::shared_ptr<const List<A...>> snapshot =
        std::static_pointer_cast<const List<A...>>(it->second.listeners);
    for (const auto& listener : *snapshot) listener(args...);
}
