// One frame of a level picture (3,000 piece meshes) with 241 balls through the
// scene renderer, against the same triangles handed to SDL_RenderGeometry in a
// single call, both with the software renderer at 540 x 960.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "RawGeometry.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

constexpr int kPieces = 3000;
constexpr int kBalls = 241;

// The engine owns the render module, and render is only a borrowed pointer into it, so it is
// unusable once engine is reset.
struct Scene {
    std::unique_ptr<Engine> engine;
    RenderModule* render = nullptr;

    Scene() {
        EngineConfig cfg;
        cfg.headless = true;
        cfg.dataDir = std::filesystem::temp_directory_path() / "brisko-bench-render";
        auto m = std::make_unique<RenderModule>();
        // Taken before the move below, which leaves m empty.
        render = m.get();
        engine = std::make_unique<Engine>(cfg);
        engine->addModule(std::move(m));
        std::string error;
        if (!engine->start(&error))
            std::fprintf(stderr, "engine did not start: %s\n", error.c_str());
        World& w = engine->world();
        auto* cam = w.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 0, -10});
        cam->addComponent<Camera>()->orthographicSize = 5.6889f;

        // Pieces: strips of small quads over the picture area, 30 colours, every
        // third shape in gradient mode (own material instance and a property block).
        std::vector<std::shared_ptr<Material>> mats;
        // Red climbs from 0.3 to 0.88 while green falls from 0.8 to 0.22, so no two of the 30
        // materials share a colour.
        for (int i = 0; i < 30; ++i) {
            auto mat = std::make_shared<Material>("Shape");
            mat->setColor("_ColorOne", Color(0.3f + 0.02f * static_cast<float>(i),
                                             0.8f - 0.02f * static_cast<float>(i), 0.5f, 1));
            mats.push_back(mat);
        }
        auto* picture = w.createObject("picture");
        for (int k = 0; k < kPieces; ++k) {
            auto* o = w.createObject("piece", picture);
            // A grid of 60 columns and 50 rows: piece 125 is column 5, row 2, so x is -2.5 and y
            // is -1.76. The position is baked into the vertices and the object itself stays
            // unplaced. Quads are slightly larger than the grid step, so neighbours overlap.
            float x = -3 + static_cast<float>(k % 60) * 0.1f,
                  y = -2 + static_cast<float>(k / 60) * 0.12f;
            auto mesh = std::make_shared<Mesh>(
                std::vector<Vec3>{
                    {x, y}, {x + 0.11f, y + 0.01f}, {x, y + 0.13f}, {x + 0.12f, y + 0.12f}},
                std::vector<int>{0, 3, 1, 0, 2, 3});
            o->addComponent<MeshFilter>()->mesh = mesh;
            auto* r = o->addComponent<MeshRenderer>();
            // A shape is 100 consecutive pieces, so 3,000 pieces make shapes 0 to 29, one per
            // material. Shapes 0, 3 and so on to 27 take the gradient branch, 1,000 pieces in all.
            // Piece 345 is in shape 3 and gets strength 0.45.
            int shape = k / 100;
            if (shape % 3 == 0) {
                // The copy is made per piece, not per shape, so these pieces share no material
                // object, while the other branch shares one among 100.
                r->setSharedMaterial(std::make_shared<Material>(*mats[shape % 30]));
                MaterialPropertyBlock b;
                b.setFloat("_Strength", static_cast<float>(k % 100) / 100.0f);
                r->setPropertyBlock(b);
            } else {
                r->setSharedMaterial(mats[shape % 30]);
            }
            // Mirrors the piece in y, which also reverses the winding of its triangles.
            o->setLocalScale({1, -1, 1});
        }
        for (int i = 0; i < kBalls; ++i) {
            // Rows of 20: twelve full rows and a single ball, number 240, in the thirteenth at x
            // -3, y -1.
            auto* b = w.createObject("ball");
            b->setPosition({-3 + static_cast<float>(i % 20) * 0.3f,
                            -4 + static_cast<float>(i / 20) * 0.25f, 0});
            auto* s = b->addComponent<SpriteRenderer>();
            s->setSpriteName("circle");
            s->size = {0.2f, 0.2f};
            s->sortingOrder = 10;
        }
        render->drawFrame();  // warms the caches and uploads the ball texture
    }
};

// Built on first use and shared, so both benchmarks measure the same objects, whichever of them a
// filter selects.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_SceneFrame(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.render->drawFrame();
        // SDL may queue draw commands, so the flush makes their execution fall inside the timed
        // iteration.
        SDL_RenderFlush(s.render->sdlRenderer());
    }
    state.counters["geometry_calls"] = s.render->lastStats().geometryCalls;
    state.counters["triangles"] = s.render->lastStats().triangles;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

// The vertex and index arrays are filled once before timing, so the figure holds only the clear,
// the geometry call and the flush. They contain two triangles for each piece and ball, 6,482 in
// total.
void BM_RawGeometryCall(benchmark::State& state) {
    Scene& s = scene();
    SDL_Renderer* r = s.render->sdlRenderer();
    Camera* cam = Camera::main();
    Affine2 m = cam->worldToWindowMatrix();
    bench::RawGeometry raw;
    // Pieces sample the opaque centre of the ball texture, so one textured call covers all.
    for (auto* mr : s.engine->world().findObjectsOfType<MeshRenderer>())
        raw.addMesh(m, mr->gameObject(), *mr->gameObject().getComponent<MeshFilter>()->mesh,
                    {120, 200, 128, 255});
    // Balls are appended after the pieces because triangles in one call are drawn in index order,
    // and the balls must end up on top. The half-size 0.1 matches the 0.2 sprite size set in the
    // scene.
    for (auto* sr : s.engine->world().findObjectsOfType<SpriteRenderer>())
        raw.addSquare(m, sr->gameObject().position().xy(), 0.1f, {255, 255, 255, 255});
    raw.run(state, r, SpriteLibrary::builtin("circle")->texture()->handle());
}
BENCHMARK(BM_RawGeometryCall)->Unit(benchmark::kMillisecond);

// Prints the scene frame's cost relative to the raw call after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Aggregates such as mean and median are skipped, as are runs without iterations, which
        // would divide by zero. Repetitions share a key, so the last one is kept.
        for (auto& run : runs)
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                perIteration_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    // Prints nothing extra when a filter left out either benchmark. With 0.012 s and 0.008 s
    // stored it prints 12.000 ms, 8.000 ms and ratio 1.50.
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto a = perIteration_.find("BM_SceneFrame"), b = perIteration_.find("BM_RawGeometryCall");
        if (a != perIteration_.end() && b != perIteration_.end() && b->second > 0)
            std::printf("scene frame %.3f ms, raw geometry call %.3f ms, ratio %.2f\n",
                        a->second * 1e3, b->second * 1e3, a->second / b->second);
    }

  private:
    // Seconds per iteration by function name, whatever unit the benchmark displays.
    std::map<std::string, double> perIteration_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The scene is a static and would otherwise keep the engine alive until after main returns.
    // Resetting it here tears the engine down at a known point, once the last benchmark has
    // finished.
    scene().engine.reset();
    benchmark::Shutdown();
    return 0;
}
