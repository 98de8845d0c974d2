#pragma once
// The game's message center, the road between the screens and the level flow:
// a broadcast of a MessageType calls every listener registered for it, at once
// and in the order they were added. (What happens inside a level in play travels
// on its LevelSession's signals instead.) All listeners of
// one message share one signature, and a broadcast must use it; a mismatch
// throws engine::InvalidOperation with the center's fixed message.
//
// A broadcast walks the chain as it stood when the broadcast began: listeners
// added or removed meanwhile (a listener removing itself, for one) take effect
// from the next broadcast.
//
// Components listen through Subscribe, whose connection removes the listener
// when it is destroyed; handed to keepUntilDestroyed(), it lasts as long as the
// component:
//
//   keepUntilDestroyed(EventCenter::Subscribe(MessageType::UpdateProgress, this,
//                                             &UIGame::UpdateCurGameProgress));
//
// The table belongs to one run: the engine's shutdown empties it.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Connection.h"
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
    // AddListener whose connection removes the listener again. Removing it after the
    // table has been emptied, or after RemoveListener took it out, does nothing.
    template <typename... A>
    [[nodiscard]] static engine::Connection Subscribe(MessageType eventType,
                                                      CallBack<A...> callBack);
    template <typename C, typename Cls, typename... A>
    [[nodiscard]] static engine::Connection Subscribe(MessageType eventType, C* target,
                                                      void (Cls::*method)(A...)) {
        return Subscribe(eventType, CallBack<A...>(target, method));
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
    // Removes the last listener equal to callBack when the message has it; never throws.
    template <typename... A>
    static void removeIfListening(MessageType eventType, const CallBack<A...>& callBack);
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
engine::Connection EventCenter::Subscribe(MessageType eventType, CallBack<A...> callBack) {
    AddListener(eventType, callBack);
    return engine::Connection(
        [eventType, callBack = std::move(callBack)] { removeIfListening(eventType, callBack); });
}

template <typename... A>
void EventCenter::removeIfListening(MessageType eventType, const CallBack<A...>& callBack) {
    auto it = table().find(eventType);
    if (it == table().end() || !it->second.listeners ||
        it->second.type != std::type_index(typeid(CallBack<A...>)))
        return;
    auto& list = *std::static_pointer_cast<List<A...>>(it->second.listeners);
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == callBack) {
            RemoveListener(eventType, callBack);
            return;
        }
    }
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
