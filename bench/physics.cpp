// The engine's physics step (moving bodies where code put them, stepping, writing
// bodies back, trigger overlaps Box2D leaves alone, contact notifications) on the
// largest level played by the real game with 1, 30, 241 and 1,000 balls, against
// Box2D's own step on the same state in the same steps. The game runs around each
// step as usual; only the physics step is timed.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include "PlayedLevel.h"

#include <memory>
#include <string>

namespace {

const int kBallCounts[] = {1, 30, 241, 1000};

std::unique_ptr<bench::PlayedLevel> g_game;

void BM_EngineStep(benchmark::State& state) {
    if (!g_game) g_game = std::make_unique<bench::PlayedLevel>();
    g_game->play(static_cast<int>(state.range(0)));
    bench::timeSteps(state, *g_game,
                     [](const bench::PlayedLevel::StepTimes& t, double) { return t.physics; });
    state.counters["bodies"] = static_cast<double>(g_game->physics().box2d().GetBodyCount());
}
BENCHMARK(BM_EngineStep)
    ->Arg(1)
    ->Arg(30)
    ->Arg(241)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::PairReporter reporter;
    for (int n : kBallCounts)
        reporter.add({"engine physics step " + std::to_string(n) + " balls",
                      "BM_EngineStep/" + std::to_string(n) + "/iterations:600/manual_time",
                      "Box2D step", "", "box2d_ms"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_game.reset();
    benchmark::Shutdown();
    return 0;
}
