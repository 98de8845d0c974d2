#pragma once
// The scene's pools of balls and gates, filled up front when the level scene is
// created so that play never creates or destroys objects.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "gameplay/DictionaryObjectPool.h"
#include "gameplay/PoolType.h"

class ObjectPoolMgr : public engine::Component {
  public:
    static constexpr int BallPoolSize = 1000;
    static constexpr int BarrierPoolSize = 100;

    ObjectPoolMgr() = default;
    // A copy is a fresh manager with the same settings; it fills its own pools.
    ObjectPoolMgr(const ObjectPoolMgr& o)
        : Component(o),
          Spawn(o.Spawn),
          barrier(o.barrier),
          paddle(o.paddle),
          lineRender(o.lineRender),
          ball(o.ball) {}

    // Set in the editor.
    engine::Ref<engine::GameObject> Spawn;
    PoolTemplate barrier;
    engine::Ref<engine::GameObject> paddle;
    engine::Ref<engine::GameObject> lineRender;
    PoolTemplate ball;

    DictionaryObjectPool& BallPool() { return ballPool; }
    DictionaryObjectPool& BarrierPool() { return barrierPool; }

    void onAwake() override;

    // An object of that kind, at the origin and active.
    engine::GameObject* GetObject(PoolType type);
    bool PutObject(PoolType type, engine::GameObject* obj);
    bool PutAllObject(PoolType type);
    // The live list of objects in use (not a copy).
    std::vector<engine::Ref<engine::GameObject>>& ActiveObjects(PoolType type);
    int GetNumber(PoolType type);
    DictionaryObjectPool* GetPool(PoolType type);

  private:
    ObjectPool& pool(PoolType type);

    DictionaryObjectPool ballPool;
    DictionaryObjectPool barrierPool;
};
