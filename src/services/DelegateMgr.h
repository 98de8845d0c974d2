#pragma once
// The typed event bus. An owner subscribes a handler under an event key; a fire
// of a payload under the same key calls every handler filed there, in the order
// owners subscribed. The key is the payload type's short name (plus "_" and an
// extra key when one is given) paired with a target object; without a target,
// events are addressed to the registry component. The bus remembers every key
// each owner used, so one call drops all of an owner's subscriptions.
//
// Handlers are identified by their owner, not by the callable: an owner holds at
// most one handler per key and map, and removal names only the owner and the
// key. That is why the unsubscribe calls take no handler.
//
//   bus->Sub<AllDelegate::GameEnd>(this, [](const AllDelegate::GameEnd& e) { ... });
//   bus->Sub<int>(this, [](int v) -> engine::Task<> { co_await engine::nextFrame(); });
//   bus->Fire(AllDelegate::GameEnd{3, false, true});
//   co_await bus->FireAsync(AllDelegate::BeforeGameStart{});
//
// Fires are refused until start-up has marked the registry initialised.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Errors.h"
#include "engine/async/Task.h"
#include "engine/async/WhenAll.h"
#include "framework/EventArgs.h"
#include "framework/Game.h"
#include "framework/IDelegate.h"
#include "framework/Log.h"
#include "framework/TypeName.h"
#include "framework/VornManager.h"
#include "services/OwnerMap.h"

namespace Vorn {

class DelegateMgr : public VornManager {
  public:
    // (key name, target), compared by value: names as text, targets by identity.
    struct EventKey {
        std::string name;
        const IDelegate* target = nullptr;
        bool operator==(const EventKey&) const = default;
    };
    struct EventKeyHash {
        size_t operator()(const EventKey& k) const {
            return std::hash<std::string>()(k.name) ^ (std::hash<const void*>()(k.target) << 1);
        }
    };

    DelegateMgr() = default;

    // ---- typed events ------------------------------------------------------
    // action: void(const T&) for a plain handler, engine::Task<>(const T&) for an
    // awaitable one. A second handler of one owner under one key throws DuplicateKey.
    template <typename T, typename F>
    void Sub(IDelegate* compId, F&& action, std::string_view extraKey = {},
             IDelegate* targerId = nullptr);
    template <typename T>
    void UnSub(IDelegate* compId, std::string_view extraKey = {}, IDelegate* targerId = nullptr);
    // Awaitable handlers are started and left to run.
    template <typename T>
    void Fire(const T& data, std::string_view extraKey = {}, IDelegate* targerId = nullptr);
    // Completes once every awaitable handler's task has.
    template <typename T>
    engine::Task<> FireAsync(const T& data, std::string_view extraKey = {},
                             IDelegate* targerId = nullptr);

    // ---- no-argument events, keyed by the key text itself --------------------
    void SubAcion(IDelegate* compId, std::function<void()> action, std::string_view key,
                  IDelegate* targerId = nullptr);
    void UnSubAction(IDelegate* compId, std::string_view key, IDelegate* targerId = nullptr);
    void FireAction(std::string_view key, IDelegate* targerId = nullptr);

    // Every subscription of the owner, typed and no-argument.
    void UnSubAll(IDelegate* compId);
    // Drops every subscription at once; the per-owner records stay.
    void Dispose() override;

    // ---- inspection ----------------------------------------------------------
    template <typename T>
    static EventKey KeyOf(std::string_view extraKey = {}, const IDelegate* targerId = nullptr) {
        return {keyName(TypeName<T>::shortName(), extraKey), resolveTarget(targerId)};
    }
    size_t SubscriberCount(const EventKey& key) const;
    size_t ActionSubscriberCount(const EventKey& key) const;
    bool HasOwner(const IDelegate* owner) const { return keysDict.count(owner) != 0; }

  private:
    struct TypedHandler {
        std::type_index type = typeid(void);
        bool awaitable = false;
        std::shared_ptr<void> fn;
    };
    using ActionHandler = std::shared_ptr<std::function<void()>>;
    template <typename H>
    using KeyMap = std::unordered_map<EventKey, std::shared_ptr<OwnerMap<H>>, EventKeyHash>;

    static std::string keyName(std::string_view busName, std::string_view extraKey) {
        std::string name(busName);
        if (!extraKey.empty()) {
            name += '_';
            name += extraKey;
        }
        return name;
    }
    static const IDelegate* resolveTarget(const IDelegate* target);
    static bool refuseFire();

    void subCore(IDelegate* owner, TypedHandler handler, EventKey key);
    template <typename H>
    static void addTo(KeyMap<H>& map, const IDelegate* owner, H handler, const EventKey& key);
    template <typename H>
    static bool removeFrom(KeyMap<H>& map, const IDelegate* owner, const EventKey& key);
    void forgetKey(const IDelegate* owner, const EventKey& key);
    std::shared_ptr<OwnerMap<TypedHandler>> typedSubscribers(const EventKey& key) const;

    KeyMap<TypedHandler> eveDict;
    KeyMap<ActionHandler> eveDict2;
    std::unordered_map<const IDelegate*, std::unordered_set<EventKey, EventKeyHash>> keysDict;
};

template <typename T, typename F>
void DelegateMgr::Sub(IDelegate* compId, F&& action, std::string_view extraKey,
                      IDelegate* targerId) {
    using R = std::invoke_result_t<F&, const T&>;
    static_assert(std::is_void_v<R> || std::is_same_v<R, engine::Task<>>,
                  "a bus handler returns nothing or an engine::Task<>");
    TypedHandler h;
    h.type = typeid(T);
    h.awaitable = !std::is_void_v<R>;
    h.fn = std::make_shared<std::function<R(const T&)>>(std::forward<F>(action));
    subCore(compId, std::move(h), KeyOf<T>(extraKey, targerId));
}

template <typename T>
void DelegateMgr::UnSub(IDelegate* compId, std::string_view extraKey, IDelegate* targerId) {
    EventKey key = KeyOf<T>(extraKey, targerId);
    if (!removeFrom(eveDict, compId, key)) Log::Debug("不存在delegate： " + key.name);
    forgetKey(compId, key);
}

template <typename T>
void DelegateMgr::Fire(const T& data, std::string_view extraKey, IDelegate* targerId) {
    if (refuseFire()) return;
    EventKey key = KeyOf<T>(extraKey, targerId);
    logEvent("bus", key.name, data);
    auto subscribers = typedSubscribers(key);
    if (!subscribers) return;
    subscribers->walk(key.name, [&](const TypedHandler& h) {
        if (h.type != typeid(T)) return;
        if (h.awaitable)
            (void)(*static_cast<std::function<engine::Task<>(const T&)>*>(h.fn.get()))(data);
        else
            (*static_cast<std::function<void(const T&)>*>(h.fn.get()))(data);
    });
}

template <typename T>
engine::Task<> DelegateMgr::FireAsync(const T& data, std::string_view extraKey,
                                      IDelegate* targerId) {
    if (refuseFire()) return engine::Task<>::completed();
    EventKey key = KeyOf<T>(extraKey, targerId);
    logEvent("bus", key.name, data);
    auto subscribers = typedSubscribers(key);
    if (!subscribers) return engine::Task<>::completed();
    std::vector<engine::Task<>> tasks;
    subscribers->walk(key.name, [&](const TypedHandler& h) {
        if (h.type != typeid(T)) return;
        if (h.awaitable)
            tasks.push_back(
                (*static_cast<std::function<engine::Task<>(const T&)>*>(h.fn.get()))(data));
        else
            (*static_cast<std::function<void(const T&)>*>(h.fn.get()))(data);
    });
    return engine::whenAll(std::move(tasks));
}

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::DelegateMgr, "Vorn.DelegateMgr")
