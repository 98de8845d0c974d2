#pragma once
// A pool of copies of one template object: members in use, in spawn order, and
// idle members, deactivated, reused first in first out. Members that were
// destroyed from outside are dropped quietly.

#include <deque>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Template.h"
#include "gameplay/CallBack.h"

class ObjectPool;

// What a pool copies: a live object (a prefab held in the scene) or a template asset.
struct PoolTemplate {
    engine::Ref<engine::GameObject> object;
    std::shared_ptr<engine::Template> asset;

    PoolTemplate() = default;
    PoolTemplate(engine::GameObject* o) : object(o) {}  // NOLINT: an object is a template
    PoolTemplate(std::shared_ptr<engine::Template> a) : asset(std::move(a)) {}  // NOLINT
    bool empty() const { return !object && !asset; }
};

using SpawnEvent = CallBack<engine::GameObject*, ObjectPool*>;
using DespawnEvent = CallBack<engine::GameObject*, ObjectPool*>;

// Implemented by components of pooled objects that want to hear of their reuse.
class ISpawnEvent {
  public:
    virtual ~ISpawnEvent() = default;
    virtual void OnSpawned(engine::GameObject* targetObject, ObjectPool* sender) = 0;
};
class IDespawnEvent {
  public:
    virtual ~IDespawnEvent() = default;
    virtual void OnDespawned(engine::GameObject* targetObject, ObjectPool* sender) = 0;
};

class ObjectPool {
  public:
    // An empty template throws engine::NullReference.
    explicit ObjectPool(PoolTemplate Template, engine::GameObject* Parent = nullptr,
                        int preallocateAmount = 0);
    ObjectPool(PoolTemplate source, int preallocateAmount)
        : ObjectPool(std::move(source), nullptr, preallocateAmount) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    std::vector<SpawnEvent> OnObjectSpawn;
    std::vector<DespawnEvent> OnObjectDeSpawn;
    std::vector<engine::Ref<engine::GameObject>> ActiveObject;
    std::deque<engine::Ref<engine::GameObject>> DespawnedElements;
    PoolTemplate Template;
    engine::Ref<engine::GameObject> Parent;

    // An idle member (or a new one), placed, active, appended to the in-use list.
    engine::GameObject* Spawn(engine::Vec3 position = {}, float rotation = 0);
    // True when obj was in use.
    bool Despawn(engine::GameObject* obj, bool destroyObject = false) {
        return DespawnInternal(obj, destroyObject, true);
    }
    bool DespawnInternal(engine::GameObject* obj, bool destroyObject, bool nullcheck);
    // Returns every member in use, in spawn order; false if one could not be.
    bool DespawnAllActiveObjects(bool destroyObject = false);

    int Count() const { return static_cast<int>(ActiveObject.size()); }
    int CountInactive() const { return static_cast<int>(DespawnedElements.size()); }
    int CountAll() const { return Count() + CountInactive(); }
    bool Contains(const engine::GameObject* obj) const {
        return ContainsActive(obj) || ContainsInactive(obj);
    }
    bool ContainsActive(const engine::GameObject* obj) const;
    bool ContainsInactive(const engine::GameObject* obj) const;

    void Allocate(int amount);
    // Destroys up to amount idle members, oldest first.
    void DeAllocate(int amount);

  private:
    engine::GameObject* copyTemplate();
    engine::GameObject* Instantiate();
    void dropVanishedActive();
};
