// The largest level picture (most pieces): parsing its template, instantiating
// it, and ImportSVG building every shape object, piece mesh, renderer and
// collider, in a headless engine with rendering and physics as the game has them.
// A last case adds the first physics step, which creates the colliders' bodies.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameApp.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderModule.h"
#include "shapes/MySvgImporter.h"

using namespace engine;

namespace {

// The folder comes from the BRISKO_SOURCE_DIR macro set at build time, so the benchmark finds the
// levels from any working directory.
const std::filesystem::path kLevels =
    std::filesystem::path(BRISKO_SOURCE_DIR) / "assets" / "Levels";

// Keeps the level's text as well as its path, so that the parse benchmark measures parsing alone,
// without reading the file.
struct Largest {
    std::string file;
    std::string text;
    size_t pieces = 0;
    size_t records = 0;
};

// The level with the most pieces: n - 3 per record of n points.
const Largest& largest() {
    // The static initializer runs once, on the first call. Callers fetch the result before their
    // timed loops, so reading and parsing every level stays out of the figures.
    static const Largest best = [] {
        Largest b;
        for (auto& entry : std::filesystem::directory_iterator(kLevels)) {
            if (entry.path().extension() != ".json") continue;
            std::string text = readTextFile(entry.path());
            auto j = nlohmann::json::parse(text);
            size_t pieces = 0, records = 0;
            for (auto& child : j["root"]["children"])
                for (auto& c : child["components"])
                    if (c["type"] == "SVGTest")
                        for (auto& r : c["dtArr"]) {
                            // Vertices holds two numbers per point: 10 numbers make 5 points and
                            // add 2 pieces. The test for n > 3 keeps the unsigned subtraction from
                            // wrapping round on shorter records, which add 0 pieces but still
                            // count as records.
                            size_t n = r["Vertices"].size() / 2;
                            pieces += n > 3 ? n - 3 : 0;
                            ++records;
                        }
            // The comparison is strict, so of two levels with equal counts the one met first
            // stays. The text can be moved out because the parsed JSON holds its own copies.
            if (pieces > b.pieces) b = {entry.path().string(), std::move(text), pieces, records};
        }
        // Goes to standard error so that it does not mix with results the benchmark library prints
        // on standard output.
        std::fprintf(stderr, "largest level: %s, %zu records, %zu pieces\n", b.file.c_str(),
                     b.records, b.pieces);
        return b;
    }();
    return best;
}

// The engine owns the world; physics is only a pointer into it. Members are destroyed in reverse
// order, so level is released before the engine.
struct Game {
    std::unique_ptr<Engine> engine;
    Physics2DWorld* physics = nullptr;
    std::shared_ptr<Template> level;

    // Component types are registered before the level template is parsed, and the engine is
    // started before its world is asked for physics.
    Game() {
        app::registerAllComponents();
        registerPhysicsComponents();
        EngineConfig cfg;
        cfg.headless = true;
        cfg.dataDir = std::filesystem::temp_directory_path() / "brisko-bench-shapes";
        engine = std::make_unique<Engine>(cfg);
        engine->addModule(std::make_unique<RenderModule>());
        std::string error;
        if (!engine->start(&error))
            std::fprintf(stderr, "engine did not start: %s\n", error.c_str());
        World& w = engine->world();
        // Uses the world's physics if there already is one and installs it otherwise; no GameApp
        // is built here to do so.
        physics = Physics2DWorld::of(w);
        if (!physics) physics = &Physics2DWorld::install(w);
        level = Template::parse(largest().text, largest().file);
    }
    World& world() { return engine->world(); }
};

// Built on the first call and then shared by the instantiate and import cases. Each calls it ahead
// of its loop, so starting the engine is not timed.
Game& game() {
    static Game g;
    return g;
}

void BM_ParseLevelTemplate(benchmark::State& state) {
    const Largest& l = largest();
    for (auto _ : state) {
        auto t = Template::parse(l.text, l.file);
        benchmark::DoNotOptimize(t);
    }
    // Gives a throughput beside the time: 100 iterations over a text of 200000 bytes report
    // 20000000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * l.text.size()));
}
BENCHMARK(BM_ParseLevelTemplate)->Unit(benchmark::kMillisecond);

void BM_InstantiateLevelTemplate(benchmark::State& state) {
    Game& g = game();
    for (auto _ : state) {
        GameObject* root = g.level->instantiate(g.world());
        benchmark::DoNotOptimize(root);
        // Removing the objects is not part of the figure, but it must happen in each round, or the
        // shared world would grow and later rounds would run in a fuller one.
        state.PauseTiming();
        g.world().destroyImmediate(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateLevelTemplate)->Unit(benchmark::kMillisecond);

// Times only SetGroup, ImportSVG and, if asked, one physics step. Instantiating the level,
// counting and clean-up run with the clock paused. The level's root object itself must carry the
// MySvgImporter.
void importCase(benchmark::State& state, bool withStep) {
    Game& g = game();
    size_t objects = 0, renderers = 0, colliders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* root = g.level->instantiate(g.world());
        auto* imp = root->getComponent<MySvgImporter>();
        state.ResumeTiming();
        imp->SetGroup(10);
        imp->ImportSVG();
        if (withStep) g.physics->step(0.02f);
        state.PauseTiming();
        // Reset in each round, so the counters describe one import and not the sum: an entry in
        // svgs with 4 children gives 5 objects and 4 meshes however often the loop runs.
        objects = renderers = colliders = 0;
        for (auto& s : imp->svgs) {
            ++objects;
            for (auto& r : s->children) {
                ++objects;
                ++renderers;
                if (r->gameObject().getComponent<CircleCollider2D>()) ++colliders;
            }
        }
        g.world().destroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["meshes"] = static_cast<double>(renderers);
    state.counters["colliders"] = static_cast<double>(colliders);
}

void BM_ImportSVG(benchmark::State& state) {
    importCase(state, false);
}
BENCHMARK(BM_ImportSVG)->Unit(benchmark::kMillisecond);

void BM_ImportSVGAndFirstPhysicsStep(benchmark::State& state) {
    importCase(state, true);
}
BENCHMARK(BM_ImportSVGAndFirstPhysicsStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
