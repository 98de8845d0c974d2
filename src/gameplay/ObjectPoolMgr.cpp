/*
 * Fills one named pool per kind on awake and serves later requests by looking the pool up under
 * that same name, so onAwake has to run before objects are taken, returned or counted.
 */
#include "gameplay/ObjectPoolMgr.h"

#include "engine/Errors.h"

void ObjectPoolMgr::onAwake() {
    engine::GameObject* container = Spawn.get();
    if (container) {
        engine::Vec3 p = container->position();
        container->setPosition({p.x, p.y, 5});
    }
    // Both templates are checked before either pool is filled, so a missing barrier is reported
    // before a thousand balls have been copied.
    if (ball.empty()) throw engine::NullReference("ObjectPoolMgr: the ball template is not set");
    if (barrier.empty())
        throw engine::NullReference("ObjectPoolMgr: the barrier template is not set");
    ballPool = DictionaryObjectPool();
    ballPool.AddObjectPool(PoolTypeName(PoolType::Ball), ball, container, BallPoolSize);
    barrierPool = DictionaryObjectPool();
    barrierPool.AddObjectPool(PoolTypeName(PoolType::Barrier), barrier, container, BarrierPoolSize);
}

DictionaryObjectPool* ObjectPoolMgr::GetPool(PoolType type) {
    // Every value other than Ball gets the barrier pool.
    return type == PoolType::Ball ? &ballPool : &barrierPool;
}

ObjectPool& ObjectPoolMgr::pool(PoolType type) {
    // The name must match the one onAwake registered, which is why both take it from PoolTypeName.
    ObjectPool* p = (*GetPool(type))[PoolTypeName(type)];
    if (!p) throw engine::NullReference("ObjectPoolMgr has no pool named " + PoolTypeName(type));
    return *p;
}

engine::GameObject* ObjectPoolMgr::GetObject(PoolType type) {
    return pool(type).Spawn();
}
bool ObjectPoolMgr::PutObject(PoolType type, engine::GameObject* obj) {
    return pool(type).DespawnInternal(obj, false, true);
}
bool ObjectPoolMgr::PutAllObject(PoolType type) {
    return pool(type).DespawnAllActiveObjects(false);
}
std::vector<engine::Ref<engine::GameObject>>& ObjectPoolMgr::ActiveObjects(PoolType type) {
    return pool(type).ActiveObject;
}
int ObjectPoolMgr::GetNumber(PoolType type) {
    return pool(type).CountAll();
}
