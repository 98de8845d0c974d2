#include "engine/World.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
World* g_current = nullptr;
// Up to this many components woken at once are put in order one by one.
constexpr size_t kInsertedOneByOne = 32;
}  // namespace

bool World::runsBefore(const Component& a, const Component& b) {
    return a.order_ != b.order_ ? a.order_ < b.order_ : a.sequence_ < b.sequence_;
}

namespace {
uint64_t g_structureVersion = 1;
}  // namespace

uint64_t World::structureVersion() {
    return g_structureVersion;
}

void World::structureChanged() {
    ++g_structureVersion;
}

World::World() = default;

World::~World() {
    destroyAll();
    if (g_current == this) g_current = nullptr;
}

World& World::current() {
    if (!g_current) {
        static World fallback;
        g_current = &fallback;
    }
    return *g_current;
}

void World::setCurrent(World* world) {
    g_current = world;
}

void World::setPhysics(std::unique_ptr<PhysicsWorld> physics) {
    physics_ = std::move(physics);
}

GameObject* World::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    structureChanged();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(std::move(obj));
    }
    return raw;
}

void World::addRoot(std::shared_ptr<GameObject> object) {
    structureChanged();
    roots_.push_back(std::move(object));
}

std::shared_ptr<GameObject> World::detachRoot(GameObject* object) {
    auto it =
        std::find_if(roots_.begin(), roots_.end(), [object](auto& p) { return p.get() == object; });
    if (it == roots_.end()) return object->shared_from_this();
    auto self = *it;
    roots_.erase(it);
    structureChanged();
    return self;
}

GameObject* World::findRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (!r->destroyed_ && r->name_ == name) return r.get();
    return nullptr;
}

GameObject* World::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->destroyed_ || !r->activeInHierarchy_ || r->name_ != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* found = r->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::vector<GameObject*> World::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroyed_ || !o->activeInHierarchy_) continue;
        if (o->tag_ == tag) out.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    return out;
}

void World::dontDestroyOnLoad(GameObject* object) {
    while (object->parent_) object = object->parent_;
    object->persistent_ = true;
}

// --- component lifecycle ---------------------------------------------------

void World::enableChanged(Component& c) {
    if (c.destroyed_ || !c.owner_) return;
    GameObject& o = *c.owner_;
    if (!o.activeInHierarchy_) {
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            c.onDisable();
        }
        return;
    }
    if (!c.awoken_) {
        if (batchDepth_ > 0) {
            batch_.push_back(c.weak_from_this());
            return;
        }
        wake(c);
        if (c.destroyed_ || !o.activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        // One that takes part in no pass (a picture's piece) is never listed.
        if ((c.idle_ & Component::kIdleEverywhere) != Component::kIdleEverywhere)
            passAdds_.push_back(&c);
        c.onEnable();
        if (!c.started_ && !c.startQueued_ && !c.destroyed_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
    } else if (!c.enabled_ && c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
}

void World::wake(Component& c) {
    c.awoken_ = true;
    registerComponent(c);
    c.onAwake();
}

void World::registerComponent(Component& c) {
    ordered_.push_back(&c);
    orderDirty_ = true;
}

void World::sortIfDirty() {
    if (!orderDirty_) return;
    auto before = [](const Component* a, const Component* b) { return runsBefore(*a, *b); };
    // Only the components woken since the last sort are out of place: sort those and
    // merge them in, rather than sorting the whole list again.
    const size_t sorted = std::min(sorted_, ordered_.size());
    auto mid = ordered_.begin() + static_cast<std::ptrdiff_t>(sorted);
    // Components are mostly woken in creation order and of the latest kinds to run,
    // so the new run is often in order already and belongs after the old one: then
    // neither the sort nor the merge has anything to do.
    if (!std::is_sorted(mid, ordered_.end(), before)) std::sort(mid, ordered_.end(), before);
    if (mid != ordered_.begin() && mid != ordered_.end() && before(*mid, *(mid - 1))) {
        const size_t woken = ordered_.size() - sorted;
        if (woken <= kInsertedOneByOne) {
            // A few woken among thousands (a ball's first use, a gate): each is put in
            // its place, without the merge's buffer and its pass over the whole list.
            std::vector<Component*> run(mid, ordered_.end());
            ordered_.resize(sorted);
            for (Component* c : run)
                ordered_.insert(std::upper_bound(ordered_.begin(), ordered_.end(), c, before), c);
        } else {
            std::inplace_merge(ordered_.begin(), mid, ordered_.end(), before);
        }
    }
    sorted_ = ordered_.size();
    orderDirty_ = false;
    // The pass lists keep their order (the merge moves no two old components past each
    // other); the woken ones that were enabled join them through passAdds_.
}

void World::beginBatch() {
    ++batchDepth_;
}

void World::endBatch() {
    if (--batchDepth_ > 0) return;
    auto batch = std::move(batch_);
    batch_.clear();
    std::vector<std::shared_ptr<Component>> live;
    for (auto& w : batch)
        if (auto c = w.lock()) live.push_back(std::move(c));
    std::stable_sort(live.begin(), live.end(), [](auto& a, auto& b) { return runsBefore(*a, *b); });
    for (auto& c : live) enableChanged(*c);
}

namespace {
constexpr uint8_t kPassBits[3] = {1, 2, 4};  // Component::kIdle* by pass
}  // namespace

// The pass lists hold the enabled components that take part in each pass, in order:
// rebuilt when the order changed, otherwise kept by inserting newly enabled components
// and dropping, after each pass, the disabled, destroyed and idle ones.
void World::preparePasses() {
    sortIfDirty();
    // Many newly enabled ones (a picture) are cheaper listed afresh than put in one by one.
    if (passAdds_.size() > kInsertedOneByOne) passesStale_ = true;
    if (passesStale_) {
        for (size_t k = 0; k < passes_.size(); ++k) passes_[k].clear();
        for (Component* c : ordered_) {
            c->listed_ = 0;
            if (c->destroyed_ || !c->enableCalled_) continue;
            for (size_t k = 0; k < passes_.size(); ++k)
                if (!(c->idle_ & kPassBits[k])) {
                    passes_[k].push_back(c);
                    c->listed_ |= kPassBits[k];
                }
        }
        passesStale_ = false;
        passAdds_.clear();
        return;
    }
    for (Component* c : passAdds_) {
        if (c->destroyed_ || !c->enableCalled_) continue;
        for (size_t k = 0; k < passes_.size(); ++k) {
            const uint8_t bit = kPassBits[k];
            if ((c->idle_ & bit) || (c->listed_ & bit)) continue;
            auto& list = passes_[k];
            auto at = std::upper_bound(list.begin(), list.end(), c, [](Component* a, Component* b) {
                return runsBefore(*a, *b);
            });
            list.insert(at, c);
            c->listed_ |= bit;
        }
    }
    passAdds_.clear();
}

template <typename F>
void World::forEachOrdered(size_t pass, F&& f) {
    bool outer = !dispatching_;
    if (outer) preparePasses();
    dispatching_ = true;
    // Components woken or enabled during the pass join from the next pass on.
    std::vector<Component*>& list = passes_[pass];
    const uint8_t bit = kPassBits[pass];
    bool drop = false;
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->destroyed_ && c->enableCalled_ && c->started_ && !(c->idle_ & bit)) {
            f(*c);
            drop = drop || (c->idle_ & bit);
        } else if (c->destroyed_ || !c->enableCalled_ || (c->idle_ & bit)) {
            drop = true;
        }
    }
    if (outer) {
        dispatching_ = false;
        if (drop && !passesStale_)
            std::erase_if(list, [bit](Component* c) {
                if (!c->destroyed_ && c->enableCalled_ && !(c->idle_ & bit)) return false;
                c->listed_ &= static_cast<uint8_t>(~bit);
                return true;
            });
    }
}

void World::runStarts() {
    // What a start destroys is held until all have run, so the queue is walked from
    // raw pointers. The order (execution order, then creation) is total.
    HoldDestroyed hold(*this);
    auto before = [](const Component* a, const Component* b) { return runsBefore(*a, *b); };
    while (!startQueue_.empty()) {
        std::vector<Component*> queue = std::move(startQueue_);
        startQueue_.clear();
        for (Component* c : queue) c->startQueued_ = false;
        if (!std::is_sorted(queue.begin(), queue.end(), before))
            std::sort(queue.begin(), queue.end(), before);
        for (Component* c : queue) {
            if (c->destroyed_ || c->started_ || !c->enableCalled_) continue;
            c->started_ = true;
            callGuarded(*c, "onStart", [&] { c->onStart(); });
        }
    }
}

void World::runUpdate() {
    forEachOrdered(0, [](Component& c) { callGuarded(c, "onUpdate", [&] { c.onUpdate(); }); });
}
void World::runFixedUpdate() {
    // What was switched on since the last pass (in the contacts of the step before, say)
    // starts first: it takes part from the next step on, however many steps the frame
    // runs, so the play does not depend on the frame rate.
    runStarts();
    forEachOrdered(
        1, [](Component& c) { callGuarded(c, "onFixedUpdate", [&] { c.onFixedUpdate(); }); });
}
void World::runLateUpdate() {
    forEachOrdered(2,
                   [](Component& c) { callGuarded(c, "onLateUpdate", [&] { c.onLateUpdate(); }); });
}

void World::broadcastPause(bool paused) {
    sortIfDirty();
    auto list = ordered_;
    for (Component* c : list)
        if (!c->destroyed_ && c->enableCalled_) c->onApplicationPause(paused);
}

void World::broadcastQuit() {
    sortIfDirty();
    auto list = ordered_;
    for (Component* c : list)
        if (!c->destroyed_ && c->awoken_) c->onApplicationQuit();
}

void World::broadcastRectSizeChanged() {
    sortIfDirty();
    auto list = ordered_;
    for (Component* c : list)
        if (!c->destroyed_ && c->enableCalled_) c->onRectSizeChanged();
}

// --- destruction -------------------------------------------------------------

void World::destroy(GameObject* object) {
    if (!object || object->destroyed_ || object->destroyQueued_) return;
    object->destroyQueued_ = true;
    destroyQueue_.push_back(object->weak_from_this());
}

void World::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    componentDestroyQueue_.push_back(component->weak_from_this());
}

namespace {
void collectTree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto& ch : o->children()) collectTree(ch.get(), out);
}
void collectTree(const std::shared_ptr<GameObject>& o,
                 std::vector<std::shared_ptr<GameObject>>& out) {
    out.push_back(o);
    for (auto& ch : o->children()) collectTree(ch, out);
}
}  // namespace

void World::destroyNow(GameObject* object) {
    if (!object || object->destroyed_) return;
    auto keep = object->shared_from_this();
    // The tree and each component list are walked from raw pointers on the walk stacks
    // (callbacks may add or remove components, or destroy more), kept alive by holding
    // the graveyard until the end (no reference counting per component).
    std::vector<GameObject*>& tree = objectWalk_;
    const size_t treeBase = tree.size();
    collectTree(object, tree);
    const size_t treeEnd = tree.size();
    const bool outer = !dispatching_;
    dispatching_ = true;
    for (size_t i = treeBase; i < treeEnd; ++i) tree[i]->tearingDown_ = true;
    std::vector<Component*>& comps = componentWalk_;
    const size_t compBase = comps.size();
    for (size_t i = treeBase; i < treeEnd; ++i) {
        GameObject* o = tree[i];
        comps.resize(compBase);
        for (auto& c : o->components_) comps.push_back(c.get());
        const size_t compEnd = comps.size();
        for (size_t k = compBase; k < compEnd; ++k) {
            Component* c = comps[k];
            if (!c->destroyed_ && c->enableCalled_) {
                c->enableCalled_ = false;
                callGuarded(*c, "onDisable", [&] { c->onDisable(); });
            }
        }
    }
    for (size_t i = treeBase; i < treeEnd; ++i) {
        GameObject* o = tree[i];
        comps.resize(compBase);
        for (auto& c : o->components_) comps.push_back(c.get());
        const size_t compEnd = comps.size();
        for (size_t k = compBase; k < compEnd; ++k) destroyComponentNow(comps[k]);
        o->destroyed_ = true;
    }
    comps.resize(compBase);
    tree.resize(treeBase);
    if (outer) dispatching_ = false;
    structureChanged();
    // Detach last so that destruction callbacks still see the hierarchy.
    if (object->parent_) {
        auto& sib = object->parent_->children_;
        sib.erase(
            std::remove_if(sib.begin(), sib.end(), [object](auto& p) { return p.get() == object; }),
            sib.end());
        object->parent_ = nullptr;
    } else {
        roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                                    [object](auto& p) { return p.get() == object; }),
                     roots_.end());
    }
    graveyard_.push_back(std::move(keep));
}

void World::destroyComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    // A destruction that fails halfway would leave the world half torn down.
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        callGuarded(*c, "onDisable", [&] { c->onDisable(); });
    }
    if (c->awoken_) callGuarded(*c, "onDestroy", [&] { c->onDestroy(); });
    // Subscriptions end after onDestroy, before anything is freed.
    auto connections = std::move(c->connections_);
    c->connections_.clear();
    connections.clear();
    // Its routines and delayed calls are owned by its lifetime: once that is gone they
    // never run again and are dropped on the scheduler's next pass (no search per
    // component through every routine of the game).
    c->destroyed_ = true;
    structureChanged();
    c->lifetime_.reset();
    orderCompactNeeded_ = true;
}

void World::destroyImmediate(GameObject* object) {
    destroyNow(object);
    releaseGraveyard();
}

void World::destroyImmediate(Component* component) {
    if (!component || component->destroyed_) return;
    auto keep = component->shared_from_this();
    destroyComponentNow(component);
    if (GameObject* o = component->owner_) {
        auto& list = o->components_;
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    }
    componentGraveyard_.push_back(std::move(keep));
    releaseGraveyard();
}

void World::destroyAll() {
    const bool outer = !dispatching_;
    dispatching_ = true;  // nothing is freed while callbacks run
    // A destruction callback may make objects; they go in the next round.
    for (int round = 0; round < 8 && !roots_.empty(); ++round) {
        std::vector<std::shared_ptr<GameObject>> tree;
        for (auto& r : roots_) collectTree(r, tree);
        std::vector<std::shared_ptr<Component>> comps;
        for (auto& o : tree)
            for (auto& c : o->components_)
                if (!c->destroyed_) comps.push_back(c);
        std::stable_sort(comps.begin(), comps.end(),
                         [](auto& a, auto& b) { return runsBefore(*b, *a); });
        for (auto& c : comps)
            if (!c->destroyed_ && c->enableCalled_) {
                c->enableCalled_ = false;
                callGuarded(*c, "onDisable", [&] { c->onDisable(); });
            }
        for (auto& c : comps) destroyComponentNow(c.get());
        for (auto& o : tree) o->destroyed_ = true;
        auto roots = std::move(roots_);
        roots_.clear();
        structureChanged();
        graveyard_.insert(graveyard_.end(), roots.begin(), roots.end());
    }
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    batch_.clear();
    startQueue_.clear();
    ordered_.clear();
    sorted_ = 0;
    for (auto& list : passes_) list.clear();
    passAdds_.clear();
    passesStale_ = true;
    orderCompactNeeded_ = false;
    if (outer) dispatching_ = false;
    if (!dispatching_) {
        graveyard_.clear();
        componentGraveyard_.clear();
        freeLater_.clear();
    }
}

void World::flushDestroyed() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& w : objects)
            if (auto o = w.lock()) destroyNow(o.get());
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& w : comps)
            if (auto c = w.lock()) {
                destroyComponentNow(c.get());
                if (GameObject* o = c->owner_) {
                    auto& list = o->components_;
                    list.erase(std::remove(list.begin(), list.end(), c), list.end());
                }
                componentGraveyard_.push_back(std::move(c));
            }
    }
    releaseGraveyard();
}

void World::releaseGraveyard() {
    if (dispatching_) return;  // a callback pass still holds raw pointers
    if (orderCompactNeeded_) {
        ordered_.erase(std::remove_if(ordered_.begin(), ordered_.end(),
                                      [](Component* c) { return c->destroyed_; }),
                       ordered_.end());
        // The sorted part shrank by an unknown count: sort in full when woken ones wait.
        sorted_ = orderDirty_ ? 0 : ordered_.size();
        // The pass lists may still hold the destroyed ones, about to be freed.
        for (auto& list : passes_) std::erase_if(list, [](Component* c) { return c->destroyed_; });
        std::erase_if(passAdds_, [](Component* c) { return c->destroyed_; });
        startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                         [](Component* c) { return c->destroyed_; }),
                          startQueue_.end());
        orderCompactNeeded_ = false;
    }
    for (auto& o : graveyard_) freeLater_.push_back(std::move(o));
    graveyard_.clear();
    componentGraveyard_.clear();
}

void World::freeDestroyed(size_t objects) {
    for (size_t n = 0; n < objects && !freeLater_.empty(); ++n) {
        std::shared_ptr<GameObject> o = std::move(freeLater_.back());
        freeLater_.pop_back();
        // Its children wait their own turn rather than going down with it.
        for (auto& child : o->children_) freeLater_.push_back(std::move(child));
        o->children_.clear();
    }
}

}  // namespace engine
