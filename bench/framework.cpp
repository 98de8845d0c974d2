// Costs of the framework's hot paths: a typed fire with many subscribers, a
// message broadcast with many listeners, and a frame's worth of pool churn.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/World.h"
#include "framework/Game.h"
#include "gameplay/EventCenter.h"
#include "gameplay/ObjectPool.h"
#include "services/AllDelegate.h"
#include "services/DelegateMgr.h"

namespace {

struct Owner : Vorn::IDelegate {};
struct Counter {
    int hits = 0;
    void OnEvent() { ++hits; }
};

// The order of the locals matters: the handlers hold references to owners and hits, so
// ResetStatics comes at the end while both still exist, and the world, declared first, is
// destroyed last.
void BM_FireTypedEvent100Subscribers(benchmark::State& state) {
    engine::World world;
    engine::World::setCurrent(&world);
    Game::ResetStatics();
    auto* bus = Game::AddMgr<Vorn::DelegateMgr>(false);
    Game::isInited = true;
    // Sized once and never grown, so the owner addresses given to Sub stay valid.
    std::vector<Owner> owners(100);
    int hits = 0;
    for (auto& o : owners)
        bus->Sub<Vorn::AllDelegate::GameEnd>(&o, [&hits](const auto&) { ++hits; });
    for (auto _ : state) bus->Fire(Vorn::AllDelegate::GameEnd{1, false, false});
    benchmark::DoNotOptimize(hits);
    Game::ResetStatics();
    engine::World::setCurrent(nullptr);
}
BENCHMARK(BM_FireTypedEvent100Subscribers);

void BM_Broadcast100Listeners(benchmark::State& state) {
    // Clearing first leaves just the 100 listeners added below. The second Clear drops them before
    // the counters they point to are destroyed.
    EventCenter::Clear();
    std::vector<Counter> counters(100);
    for (auto& c : counters)
        EventCenter::AddListener(MessageType::GamePause, &c, &Counter::OnEvent);
    for (auto _ : state) EventCenter::Broadcast(MessageType::GamePause);
    benchmark::DoNotOptimize(counters[0].hits);
    EventCenter::Clear();
}
BENCHMARK(BM_Broadcast100Listeners);

void BM_PoolSpawnDespawn241PerFrame(benchmark::State& state) {
    engine::World world;
    engine::World::setCurrent(&world);
    engine::GameObject* prefab = world.createObject("ball");
    prefab->setActive(false);
    engine::GameObject* container = world.createObject("Spawn");
    ObjectPool pool(prefab, container, 1000);
    std::vector<engine::GameObject*> live;
    // Reserved once, and clear() keeps the capacity, so the vector does not allocate inside the
    // timed loop.
    live.reserve(241);
    for (auto _ : state) {
        // All 241 are taken before the first goes back, so the pool has to hand out 241 different
        // objects. Pairing each Spawn with its Despawn would let one object serve them all.
        for (int i = 0; i < 241; ++i)
            live.push_back(pool.Spawn({0.1f * static_cast<float>(i), 0, 0}));
        for (auto* o : live) pool.Despawn(o);
        live.clear();
    }
    engine::World::setCurrent(nullptr);
}
BENCHMARK(BM_PoolSpawnDespawn241PerFrame);

}  // namespace

BENCHMARK_MAIN();
