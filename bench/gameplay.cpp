// The largest level played by the real game, booted from the first scene:
// - the simulation of one fixed step (fixed-step callbacks, physics, contacts,
//   per-frame callbacks and routines) with 1, 30, 241 and 1,000 balls in play,
//   against Box2D's own step on the same state in the same steps;
// - the in-play frame drawn (software renderer, 540 x 960, the in-game screen over
//   the level) against one raw SDL_RenderGeometry call of the same pieces and balls,
//   the two drawn in turn;
// - the start of the level (StartGame until the first frame of play, after a level
//   whose balls the game has taken back) against parsing the level file alone.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "PlayedLevel.h"
#include "RawGeometry.h"

#include <memory>
#include <string>

#include "engine/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture.h"
#include "gameplay/EventCenter.h"
#include "gameplay/MessageType.h"

using namespace engine;

namespace {

const int kBallCounts[] = {1, 30, 241, 1000};

std::unique_ptr<bench::PlayedLevel> g_game;
bench::PlayedLevel& game() {
    if (!g_game) g_game = std::make_unique<bench::PlayedLevel>();
    return *g_game;
}

void BM_Simulation(benchmark::State& state) {
    bench::PlayedLevel& g = game();
    g.play(static_cast<int>(state.range(0)));
    bench::timeSteps(state, g,
                     [](const bench::PlayedLevel::StepTimes&, double whole) { return whole; });
    state.counters["pieces"] = static_cast<double>(g.mgr().allNodes.size());
}
// Steps of a few microseconds need more of them for a figure that holds still.
int simulationSteps(int balls) {
    return balls < 30 ? 6000 : 600;
}
BENCHMARK(BM_Simulation)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(simulationSteps(1));
BENCHMARK(BM_Simulation)
    ->Arg(30)
    ->Arg(241)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(simulationSteps(30));

// Halfway through the level (every other piece shown) with 241 balls spread out.
void prepareFrame(bench::PlayedLevel& g) {
    g.play(241);
    for (size_t i = 0; i < g.mgr().allNodes.size(); i += 2) g.mgr().allNodes[i]->setEnabled(true);
    for (int i = 0; i < 60; ++i) g.app().frame();  // windows finish opening
    g.keep();
}

// The shown pieces and the balls of the frame as one textured geometry call.
bench::RawGeometry rawFrame(bench::PlayedLevel& g) {
    Affine2 m = Camera::main()->worldToWindowMatrix();
    bench::RawGeometry raw;
    for (MeshRenderer* mr : g.mgr().allNodes) {
        if (!mr->enabled()) continue;
        auto* filter = mr->gameObject().getComponent<MeshFilter>();
        if (filter && filter->mesh)
            raw.addMesh(m, mr->gameObject(), *filter->mesh, {120, 200, 128, 255});
    }
    for (auto& ref : g.pools().ActiveObjects(PoolType::Ball))
        raw.addSquare(m, ref->position().xy(), 0.09f, {255, 240, 140, 255});
    return raw;
}

// The in-play frame drawn, and after each one the raw call of the same triangles
// ("raw_ms"): the two sides alternate, so a machine that speeds up or slows down
// meanwhile moves both alike.
void BM_GameplayRender(benchmark::State& state) {
    bench::PlayedLevel& g = game();
    prepareFrame(g);
    RenderModule* render = g.app().engine().module<RenderModule>();
    SDL_Renderer* r = render->sdlRenderer();
    render->drawFrame();
    const bench::RawGeometry raw = rawFrame(g);
    SDL_Texture* tex = SpriteLibrary::builtin("circle")->texture()->handle();
    raw.draw(r, tex);
    double rawSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        render->drawFrame();
        SDL_RenderFlush(r);
        state.SetIterationTime(bench::secondsSince(t0));
        auto t1 = std::chrono::steady_clock::now();
        raw.draw(r, tex);
        rawSeconds += bench::secondsSince(t1);
    }
    state.counters["raw_ms"] =
        benchmark::Counter(rawSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["raw_triangles"] = static_cast<double>(raw.indices.size() / 3);
    state.counters["geometry_calls"] = render->lastStats().geometryCalls;
    state.counters["triangles"] = render->lastStats().triangles;
    state.counters["balls"] = static_cast<double>(g.ballsInPlay());
}
BENCHMARK(BM_GameplayRender)->UseManualTime()->Unit(benchmark::kMillisecond);

// Level starts, from the tap's frame to the first frame of play, the three ways a
// player meets them: the fail card's retry (the level lost, its picture put away; the
// tap replays it), the win card's continue (the level before won; the card is up while
// the tap's level is built) and a level picked on the level screen after going home
// from another (its picture built at the tap). The card, or the screen, is up for a
// while before the tap (the fail card's countdown, the win celebration): half a second.
// After each start the level file is parsed alone ("parse_ms"), the two in turn.
constexpr int kFramesBeforeTheTap = 30;

enum class Start { Retry, NextLevel, Picked };

void endLevel(bench::PlayedLevel& g) {
    g.mgr().BallCntroller()->PutAllBalls();
    g.mgr().RecyleAllBarrier();
    g.mgr().CurrentState(GameState::GameOver);
}

void untilPlaying(bench::PlayedLevel& g) {
    while (g.mgr().CurrentState() != GameState::Playing) g.app().frame();
}

// The timed parts, functions of their own so that a profile can tell them from the
// frames around them.
[[gnu::noinline]] void retryToPlaying(bench::PlayedLevel& g) {
    g.mgr().GameReset();
    untilPlaying(g);
}
[[gnu::noinline]] void nextLevelToPlaying(bench::PlayedLevel& g) {
    g.mgr().StartGame(g.level);
    untilPlaying(g);
}

void levelStart(benchmark::State& state, Start start) {
    bench::PlayedLevel& g = game();
    g.play(241, 50);
    const auto file =
        bench::fs::path(BRISKO_SOURCE_DIR) / "assets/Levels" / (std::to_string(g.level) + ".json");
    double parseSeconds = 0;
    for (auto _ : state) {
        endLevel(g);
        if (start == Start::Retry) {
            EventCenter::Broadcast(MessageType::GameFail);
        } else {
            g.mgr().StartGame(g.level - 1);
            untilPlaying(g);
            endLevel(g);
            if (start == Start::NextLevel) {
                // Won: the progress moves on to this level and the win card opens.
                g.mgr().CurrentLevel(g.level);
                g.mgr().GameWin();
            } else {
                g.leave();  // home, then the level screen, where this level is picked
            }
        }
        for (int i = 0; i < kFramesBeforeTheTap; ++i) g.app().frame();
        auto t0 = std::chrono::steady_clock::now();
        if (start == Start::Retry)
            retryToPlaying(g);
        else
            nextLevelToPlaying(g);
        state.SetIterationTime(bench::secondsSince(t0));
        auto t1 = std::chrono::steady_clock::now();
        auto t = Template::parse(readTextFile(file), file.string());
        benchmark::DoNotOptimize(t);
        parseSeconds += bench::secondsSince(t1);
    }
    state.counters["parse_ms"] =
        benchmark::Counter(parseSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["level"] = g.level;
    state.counters["pieces"] = static_cast<double>(g.mgr().allNodes.size());
}

void BM_StartGameToPlaying_Retry(benchmark::State& state) {
    levelStart(state, Start::Retry);
}
BENCHMARK(BM_StartGameToPlaying_Retry)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartGameToPlaying_NextLevel(benchmark::State& state) {
    levelStart(state, Start::NextLevel);
}
BENCHMARK(BM_StartGameToPlaying_NextLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartGameToPlaying_Picked(benchmark::State& state) {
    levelStart(state, Start::Picked);
}
BENCHMARK(BM_StartGameToPlaying_Picked)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::PairReporter reporter;
    for (int n : kBallCounts) {
        const std::string name = "BM_Simulation/" + std::to_string(n) +
                                 "/iterations:" + std::to_string(simulationSteps(n)) +
                                 "/manual_time";
        reporter.add(
            {"simulation " + std::to_string(n) + " balls", name, "Box2D step", "", "box2d_ms"});
    }
    reporter.add({"rendering", "BM_GameplayRender/manual_time", "raw geometry call", "", "raw_ms"});
    reporter.add({"StartGame to Playing, retry", "BM_StartGameToPlaying_Retry/manual_time",
                  "parsing the level file", "", "parse_ms"});
    reporter.add({"StartGame to Playing, next level", "BM_StartGameToPlaying_NextLevel/manual_time",
                  "parsing the level file", "", "parse_ms"});
    reporter.add({"StartGame to Playing, level picked", "BM_StartGameToPlaying_Picked/manual_time",
                  "parsing the level file", "", "parse_ms"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_game.reset();
    benchmark::Shutdown();
    return 0;
}
