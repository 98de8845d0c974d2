/*
 * Recycles copies of one template by moving them between two lists: DespawnedElements holds
 * inactive copies waiting for use, ActiveObject those handed out. Spawn takes from the front of
 * the waiting list and a despawn returns to its back, so the copy that has waited longest is
 * reused first. Both lists hold references that turn null when an object is destroyed elsewhere,
 * so dead entries are dropped as they are met.
 */
#include "gameplay/ObjectPool.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/Reflection.h"
#include "engine/World.h"

ObjectPool::ObjectPool(PoolTemplate Template_, engine::GameObject* Parent_, int preallocateAmount)
    : Template(std::move(Template_)), Parent(Parent_) {
    // Checked before the first copy, so a pool without a template fails here even when nothing is
    // preallocated.
    if (Template.empty())
        throw engine::NullReference("the template parameter of the object pool can not be null");
    for (int i = 0; i < preallocateAmount; ++i) DespawnedElements.emplace_back(Instantiate());
}

namespace {

// The templates being copied by pools right now, outermost first. A pooled
// template whose copy builds a pool of the same template (directly or through
// others) would copy itself without end.
thread_local std::vector<const void*> t_copying;
// Backs up the identity check in CopyGuard: when each nested pool's template is itself a fresh
// copy, its address is new every time and never matches. With eight copies under way, the ninth
// throws.
constexpr size_t kMaxPoolNesting = 8;

std::string describe(const PoolTemplate& t) {
    if (t.asset) return t.asset->source().empty() ? t.asset->name() : t.asset->source();
    if (engine::GameObject* o = t.object.get()) return o->path();
    return "(none)";
}

// Marks a template as being copied for the guard's lifetime. Both checks throw before the push,
// and a constructor that throws gets no destructor call, so pushes and pops stay paired.
struct CopyGuard {
    explicit CopyGuard(const PoolTemplate& t) {
        const void* key = t.asset ? static_cast<const void*>(t.asset.get())
                                  : static_cast<const void*>(t.object.get());
        if (std::find(t_copying.begin(), t_copying.end(), key) != t_copying.end())
            throw engine::TemplateError("pool template '" + describe(t) +
                                        "' contains a pool of itself; it cannot be copied");
        if (t_copying.size() >= kMaxPoolNesting)
            throw engine::TemplateError("pool template '" + describe(t) +
                                        "' nests pools more than " +
                                        std::to_string(kMaxPoolNesting) +
                                        " deep (a template that pools a copy of itself?)");
        t_copying.push_back(key);
    }
    ~CopyGuard() { t_copying.pop_back(); }
    CopyGuard(const CopyGuard&) = delete;
    CopyGuard& operator=(const CopyGuard&) = delete;
};

}  // namespace

// A live template object is preferred over the asset. The asset goes into the parent's world, or
// the current world when there is no parent.
engine::GameObject* ObjectPool::copyTemplate() {
    CopyGuard guard(Template);
    engine::GameObject* parent = Parent.get();
    if (engine::GameObject* original = Template.object.get())
        return engine::instantiate(*original, parent);
    if (Template.asset) {
        engine::World& world = parent ? parent->world() : engine::World::current();
        return Template.asset->instantiate(world, parent);
    }
    throw engine::NullReference("the template of the object pool has been destroyed");
}

engine::GameObject* ObjectPool::Instantiate() {
    engine::GameObject* copy = copyTemplate();
    if (Parent) copy->setLocalPosition({});
    // Listeners join a list for the whole pool, so each one hears of every spawn and not just its
    // own object's. With three copies carrying one listener each, a single Spawn makes three
    // calls, and the object passed along tells them apart.
    for (auto* c : copy->getComponents<engine::Component>())
        if (auto* listener = dynamic_cast<ISpawnEvent*>(c))
            OnObjectSpawn.emplace_back(listener, &ISpawnEvent::OnSpawned);
    copy->setActive(false);
    return copy;
}

void ObjectPool::Allocate(int amount) {
    for (int i = 0; i < amount; ++i) {
        engine::GameObject* copy = copyTemplate();
        copy->setActive(false);
        DespawnedElements.emplace_back(copy);
    }
}

// Touches waiting copies only and stops early when they run out. An entry whose object has already
// vanished still counts towards the amount.
void ObjectPool::DeAllocate(int amount) {
    for (int i = 0; i < amount && !DespawnedElements.empty(); ++i) {
        engine::Ref<engine::GameObject> oldest = DespawnedElements.front();
        DespawnedElements.pop_front();
        if (engine::GameObject* o = oldest.get()) o->world().destroy(o);
    }
}

engine::GameObject* ObjectPool::Spawn(engine::Vec3 position, float rotation) {
    engine::GameObject* obj = nullptr;
    // Skips entries whose objects were destroyed while waiting. When none is left a new copy is
    // built, so the pool has no upper size.
    while (!obj && !DespawnedElements.empty()) {
        obj = DespawnedElements.front().get();
        DespawnedElements.pop_front();
    }
    if (!obj) obj = Instantiate();
    obj->setPosition(position);
    obj->setRotation(rotation);
    // Placed and listed before it is activated, so code that runs on activation or as a listener
    // finds it in position and can already despawn it.
    ActiveObject.emplace_back(obj);
    obj->setActive(true);
    if (!OnObjectSpawn.empty()) {
        // Iterates over a copy, because a listener that spawns again may build a new element and
        // grow the list under the loop.
        auto listeners = OnObjectSpawn;
        for (auto& l : listeners) l(obj, this);
    }
    return obj;
}

void ObjectPool::dropVanishedActive() {
    std::erase_if(ActiveObject, [](const engine::Ref<engine::GameObject>& r) { return !r; });
}

// Returns false for null, for an object of another pool and for one already despawned, so a second
// despawn cannot put an object in the waiting list twice.
bool ObjectPool::DespawnInternal(engine::GameObject* obj, bool destroyObject, bool nullcheck) {
    if (nullcheck) dropVanishedActive();
    if (!obj) return false;
    auto it = std::find_if(ActiveObject.begin(), ActiveObject.end(),
                           [obj](const engine::Ref<engine::GameObject>& r) { return r == obj; });
    if (it == ActiveObject.end()) return false;
    // Removed before the listeners run, so a listener that despawns the same object again gets
    // false instead of recursing.
    ActiveObject.erase(it);
    if (!OnObjectDeSpawn.empty()) {
        auto listeners = OnObjectDeSpawn;
        for (auto& l : listeners) l(obj, this);
    }
    if (!destroyObject) {
        obj->setActive(false);
        DespawnedElements.emplace_back(obj);
    } else {
        for (auto* c : obj->getComponents<engine::Component>())
            if (auto* listener = dynamic_cast<IDespawnEvent*>(c))
                std::erase(OnObjectDeSpawn, DespawnEvent(listener, &IDespawnEvent::OnDespawned));
        obj->world().destroy(obj);
    }
    return true;
}

bool ObjectPool::DespawnAllActiveObjects(bool destroyObject) {
    dropVanishedActive();
    while (!ActiveObject.empty()) {
        // Each success removes one entry, which is what ends the loop. If a listener makes the
        // front object vanish, the null is refused and the loop stops with false instead of
        // spinning.
        if (!DespawnInternal(ActiveObject.front().get(), destroyObject, false)) return false;
    }
    return true;
}

bool ObjectPool::ContainsActive(const engine::GameObject* obj) const {
    return obj && std::any_of(ActiveObject.begin(), ActiveObject.end(),
                              [obj](const engine::Ref<engine::GameObject>& r) { return r == obj; });
}

bool ObjectPool::ContainsInactive(const engine::GameObject* obj) const {
    return obj && std::any_of(DespawnedElements.begin(), DespawnedElements.end(),
                              [obj](const engine::Ref<engine::GameObject>& r) { return r == obj; });
}
