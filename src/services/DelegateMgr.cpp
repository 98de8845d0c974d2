/*
 * Keeps typed and no-argument subscriptions in two maps from event key to the owners' handlers,
 * with keysDict as the reverse index from owner to keys. Subscribing fills a map and then the
 * index, and unsubscribing undoes both. A fire resolves its key the same way as a subscription,
 * looks up the owners and walks them.
 */
#include "services/DelegateMgr.h"

namespace Vorn {

// Subscribing, unsubscribing and firing all resolve a null target here, so calls that leave it out
// meet under the same key.
const IDelegate* DelegateMgr::resolveTarget(const IDelegate* target) {
    if (target) return target;
    return Game::Instance();
}

// True means the caller must drop the event; the refusal is logged as an error, not thrown.
bool DelegateMgr::refuseFire() {
    if (Game::isInited) return false;
    Log::Error("尚未初始化完成");
    return true;
}

template <typename H>
void DelegateMgr::addTo(KeyMap<H>& map, const IDelegate* owner, H handler, const EventKey& key) {
    // The first subscriber of a key finds a null pointer here and creates its owner map.
    auto& subscribers = map[key];
    const bool created = !subscribers;
    if (created) subscribers = std::make_shared<OwnerMap<H>>();
    if (!subscribers->add(owner, std::move(handler))) {
        throw engine::DuplicateKey("the owner already holds a handler under event " + key.name);
    }
}

// The result says whether the key had an entry, not whether this owner was in it. An emptied entry
// is erased, so a key stays in the map only while someone is subscribed.
template <typename H>
bool DelegateMgr::removeFrom(KeyMap<H>& map, const IDelegate* owner, const EventKey& key) {
    auto it = map.find(key);
    if (it == map.end()) return false;
    it->second->remove(owner);
    if (it->second->empty()) map.erase(it);
    return true;
}

// The header's templates call these; instantiate them here where they are defined.
template bool DelegateMgr::removeFrom(KeyMap<TypedHandler>&, const IDelegate*, const EventKey&);
template bool DelegateMgr::removeFrom(KeyMap<ActionHandler>&, const IDelegate*, const EventKey&);

void DelegateMgr::subCore(IDelegate* owner, TypedHandler handler, EventKey key) {
    // Files the handler before recording the key, so a DuplicateKey exception leaves the owner's
    // index untouched.
    addTo(eveDict, owner, std::move(handler), key);
    keysDict[owner].insert(std::move(key));
}

void DelegateMgr::forgetKey(const IDelegate* owner, const EventKey& key) {
    auto it = keysDict.find(owner);
    if (it == keysDict.end()) return;
    it->second.erase(key);
    // HasOwner tests for the presence of an entry, so an empty key set must not stay behind.
    if (it->second.empty()) keysDict.erase(it);
}

// Returns a shared reference, so the owner map outlives the fire even if a handler removes the
// key's last subscriber.
std::shared_ptr<OwnerMap<DelegateMgr::TypedHandler>> DelegateMgr::typedSubscribers(
    const EventKey& key) const {
    auto it = eveDict.find(key);
    return it == eveDict.end() ? nullptr : it->second;
}

// The key text is used as given, with no type name in front. Since eveDict2 is separate, an equal
// text in the typed map is never fired from here.
void DelegateMgr::SubAcion(IDelegate* compId, std::function<void()> action, std::string_view key,
                           IDelegate* targerId) {
    EventKey k{std::string(key), resolveTarget(targerId)};
    addTo(eveDict2, compId, std::make_shared<std::function<void()>>(std::move(action)), k);
    keysDict[compId].insert(std::move(k));
}

void DelegateMgr::UnSubAction(IDelegate* compId, std::string_view key, IDelegate* targerId) {
    EventKey k{std::string(key), resolveTarget(targerId)};
    if (!removeFrom(eveDict2, compId, k)) Log::Debug("不存在delegate： " + k.name);
    forgetKey(compId, k);
}

void DelegateMgr::FireAction(std::string_view key, IDelegate* targerId) {
    if (refuseFire()) return;
    EventKey k{std::string(key), resolveTarget(targerId)};
    logEvent("bus", k.name);
    auto it = eveDict2.find(k);
    if (it == eveDict2.end()) return;
    // This copy keeps the owner map alive while handlers run, as one of them may unsubscribe and
    // erase the map entry.
    auto subscribers = it->second;
    subscribers->walk(k.name, [](const ActionHandler& h) { (*h)(); });
}

void DelegateMgr::UnSubAll(IDelegate* compId) {
    auto it = keysDict.find(compId);
    if (it == keysDict.end()) return;
    // An owner's key may sit in either map, so both are tried; a miss is harmless. removeFrom
    // leaves keysDict alone, which keeps this iteration valid.
    for (const EventKey& key : it->second) {
        removeFrom(eveDict, compId, key);
        removeFrom(eveDict2, compId, key);
    }
    keysDict.erase(it);
}

// An UnSubAll after this finds nothing in the maps and just discards the owner's record.
void DelegateMgr::Dispose() {
    eveDict.clear();
    eveDict2.clear();
    VornManager::Dispose();
}

size_t DelegateMgr::SubscriberCount(const EventKey& key) const {
    auto it = eveDict.find(key);
    return it == eveDict.end() ? 0 : it->second->size();
}

size_t DelegateMgr::ActionSubscriberCount(const EventKey& key) const {
    auto it = eveDict2.find(key);
    return it == eveDict2.end() ? 0 : it->second->size();
}

}  // namespace Vorn
