// The faint outline of the hidden picture on the largest level, played by the
// real game: drawing it once when the level's picture is ready (on the CPU,
// into its image), and what it adds to each frame (one textured quad): the
// in-play frame at the level's start drawn with it and without it.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "PlayedLevel.h"

#include <memory>

#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/PictureOutline.h"

using namespace engine;

namespace {

std::unique_ptr<bench::PlayedLevel> g_game;
bench::PlayedLevel& game() {
    if (!g_game) {
        g_game = std::make_unique<bench::PlayedLevel>();
        g_game->play(1, 10);
    }
    return *g_game;
}

PictureOutline& outline() {
    return *game().mgr().objParent->find("Outline")->getComponent<PictureOutline>();
}

void BM_OutlineBuild(benchmark::State& state) {
    bench::PlayedLevel& g = game();
    for (auto _ : state) {
        outline().Build(g.mgr().allNodes);
        outline().Finish();
    }
    state.counters["pieces"] = static_cast<double>(g.mgr().allNodes.size());
    state.counters["pixels"] = static_cast<double>(outline().sprite()->texture()->width() *
                                                   outline().sprite()->texture()->height());
}
BENCHMARK(BM_OutlineBuild)->Unit(benchmark::kMillisecond);

void frame(benchmark::State& state, bool withOutline) {
    bench::PlayedLevel& g = game();
    outline().Build(g.mgr().allNodes);
    outline().Finish();
    outline().gameObject().getComponent<SpriteRenderer>()->setEnabled(withOutline);
    RenderModule* render = g.app().engine().module<RenderModule>();
    render->drawFrame();
    for (auto _ : state) {
        render->drawFrame();
        SDL_RenderFlush(render->sdlRenderer());
    }
    state.counters["geometry_calls"] = render->lastStats().geometryCalls;
}

void BM_StartFrameWithOutline(benchmark::State& state) {
    frame(state, true);
}
BENCHMARK(BM_StartFrameWithOutline)->Unit(benchmark::kMillisecond);

void BM_StartFrameWithoutOutline(benchmark::State& state) {
    frame(state, false);
}
BENCHMARK(BM_StartFrameWithoutOutline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::PairReporter reporter;
    reporter.add({"start frame", "BM_StartFrameWithOutline", "without the outline",
                  "BM_StartFrameWithoutOutline", ""});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_game.reset();
    benchmark::Shutdown();
    return 0;
}
