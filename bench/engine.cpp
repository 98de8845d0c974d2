// The engine core's costs: one frame of callbacks over many objects, and
// instantiating a large template.

#include <benchmark/benchmark.h>

#include "engine/Reflection.h"
#include "engine/Template.h"
#include "engine/World.h"

namespace {

// The empty override leaves runUpdate one virtual call per object, so the frame figure is the cost
// of dispatch and not of work done in the callbacks.
struct Idle : engine::Component {
    void onUpdate() override {}
};

void BM_FrameWith10000Objects(benchmark::State& state) {
    engine::World world;
    engine::World::setCurrent(&world);
    for (int i = 0; i < 10000; ++i) {
        std::string name = "o";
        name += std::to_string(i);
        world.createObject(std::move(name))->addComponent<Idle>();
    }
    // Runs the first starts before timing. The loop creates no objects, so its own runStarts has
    // none of these left to do.
    world.runStarts();
    for (auto _ : state) {
        world.runStarts();
        world.runFixedUpdate();
        world.runUpdate();
        world.runLateUpdate();
        world.flushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    // The world is a local, so the current-world pointer is cleared before it dangles.
    engine::World::setCurrent(nullptr);
}
BENCHMARK(BM_FrameWith10000Objects)->Unit(benchmark::kMicrosecond);

// The count includes the root: 3000 gives the root and 2,999 children, which matches the items
// reported per iteration. The type is registered first because the children name it by the string
// "BenchIdle".
std::shared_ptr<engine::Template> bigTemplate(int objects) {
    engine::ComponentRegistry::global().add<Idle>("BenchIdle");
    engine::Json children = engine::Json::array();
    for (int i = 0; i < objects - 1; ++i)
        children.push_back({{"name", "piece" + std::to_string(i)},
                            {"position", {i * 0.01, 0, 0}},
                            {"components", {{{"type", "BenchIdle"}}}}});
    return engine::Template::fromJson({{"root", {{"name", "big"}, {"children", children}}}},
                                      "big.json");
}

void BM_Instantiate3000ObjectTemplate(benchmark::State& state) {
    engine::World world;
    engine::World::setCurrent(&world);
    auto tmpl = bigTemplate(3000);
    for (auto _ : state) {
        engine::GameObject* root = tmpl->instantiate(world);
        // Teardown stays outside the timing, yet must happen each iteration, or every instantiated
        // tree would pile up in the world.
        state.PauseTiming();
        world.destroyImmediate(root);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 3000);
    engine::World::setCurrent(nullptr);
}
BENCHMARK(BM_Instantiate3000ObjectTemplate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
