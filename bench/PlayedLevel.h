#pragma once
// The game as the benchmarks play it: booted headless from the real first scene,
// one of the largest levels (109) started the way a level-select button starts it, and a given
// number of balls put in play by the launcher. One step is what the frame loop
// does for one fixed step, without drawing. Also the reporter that prints each
// figure against its pair.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/async/Scheduler.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/render/RenderModule.h"
#include "framework/Game.h"
#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "gameplay/ObjectPoolMgr.h"
#include "shapes/MySvgImporter.h"
#include "ui/UIMgr.h"

namespace bench {

namespace fs = std::filesystem;

// The level the figures are kept on, the one the window script plays too: one of the
// largest pictures (2,785 pieces). Another with BRISKO_BENCH_LEVEL=N.
inline int measuredLevel() {
    if (const char* v = std::getenv("BRISKO_BENCH_LEVEL"); v && std::atoi(v) >= 1)
        return std::min(std::atoi(v), 113);
    return 109;
}

inline double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

class PlayedLevel {
  public:
    // Times of one step, in seconds; Box2D's as its own timer measured it.
    struct StepTimes {
        double physics = 0;  // syncTransforms and step of the engine's physics
        // The engine's whole fixed step of physics: bodies shown between steps put back,
        // code's moves synced, the step with its contact callbacks and write-back.
        double engineStep = 0;
        double box2d = 0;    // inside b2World::Step
        int box2dSteps = 0;  // b2World::Step calls (sub-steps)
    };

    PlayedLevel() {
        app::Options o;
        o.engine.headless = true;
        o.engine.seed = 1;
        o.engine.dataDir = fs::temp_directory_path() / "brisko-bench-level";
        o.engine.assets = fs::path(BRISKO_SOURCE_DIR) / "assets";
        fs::remove_all(o.engine.dataDir);
        app_ = std::make_unique<app::GameApp>(o);
        std::string error;
        if (!app_->start(&error))
            std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
        level = measuredLevel();
        for (int i = 0; i < 3; ++i) app_->frame();
    }
    ~PlayedLevel() { app_.reset(); }

    app::GameApp& app() { return *app_; }
    // One frame of the game, drawn as a window's frame is (a headless game draws only
    // its last frame by itself); the frame is drawn once everything it runs is done.
    void drawnFrame() {
        app_->frame();
        if (auto* render = app_->engine().module<engine::RenderModule>()) {
            render->drawFrame();
            SDL_RenderFlush(render->sdlRenderer());
        }
    }
    GameMgr& mgr() { return *GameMgr::Instance(); }
    ObjectPoolMgr& pools() { return *mgr().ObjectPoolMgr(); }
    engine::Physics2DWorld& physics() {
        return *engine::Physics2DWorld::of(app_->engine().world());
    }
    size_t ballsInPlay() { return pools().ActiveObjects(PoolType::Ball).size(); }

    // How the level's pieces are grouped while it is measured: as the level has them
    // (it can be won meanwhile), or one piece per group so that it never is.
    enum class Groups { AsPlayed, OnePerPiece };

    // Starts the level afresh, as a level-select button does, and launches `n` balls;
    // then plays `warmup` steps so that the balls spread over the field.
    void play(int n, int warmup = 100, Groups groups = Groups::OnePerPiece) {
        if (mgr().CurrentState() != GameState::HomePage) leave();
        engine::Random::seed(1);
        mgr().StartGame(level);
        if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
            ui->Close("主界面", false);
            ui->CreateMain("qzt-游戏中");
        }
        while (mgr().CurrentState() != GameState::Playing) app_->frame();
        // One piece per group, so that the level is not completed while it is measured.
        MySvgImporter* imp = mgr().svgImporter.get();
        if (imp && groups == Groups::OnePerPiece) {
            imp->Groups = static_cast<int>(mgr().allNodes.size());
            mgr().SetObjToGroup();
        }
        mgr().BallCntroller()->LaunchBalls(n);
        balls_ = static_cast<size_t>(n);
        next_ = 0;
        for (int i = 0; i < warmup; ++i) {
            step();
            keep();
        }
    }

    // Plays on with `n` balls kept in play until `percent` of the picture is shown
    // (or `maxSteps` pass, or the level ends). Whether it got there.
    bool playUntilShown(int n, int percent, int maxSteps = 20000) {
        hold(n);
        for (int i = 0; i < maxSteps && playing(); ++i) {
            if (shownPercent() >= percent) return true;
            step();
            keep();
        }
        return shownPercent() >= percent;
    }
    // Keeps `n` balls in play from now on.
    void hold(int n) {
        balls_ = static_cast<size_t>(n);
        keep();
    }
    bool playing() { return mgr().CurrentState() == GameState::Playing; }
    int shownPercent() {
        size_t shown = 0;
        for (auto* r : mgr().allNodes) shown += r->enabled();
        return mgr().allNodes.empty() ? 0 : static_cast<int>(100 * shown / mgr().allNodes.size());
    }

    // Back to the home screen, as the in-game screen's home button does.
    void leave() {
        mgr().ReturnLobby();
        if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
            ui->Close("qzt-游戏中", false);
            ui->CreateMain("主界面");
        }
        for (int i = 0; i < 3; ++i) app_->frame();
    }

    // One fixed step and one frame's callbacks and routines, as the frame loop runs them.
    // `beforeBox2D` runs (untimed) once the step's moves are synced, just before Box2D
    // steps.
    StepTimes step(const std::function<void()>& beforeBox2D = {}) {
        using Clock = std::chrono::steady_clock;
        StepTimes t;
        engine::Time::beginFrame(0.02, engine::Time::realtimeAsDouble() + 0.02);
        engine::World& w = app_->engine().world();
        engine::Physics2DWorld& p = physics();
        w.runStarts();
        auto t0 = Clock::now();
        p.endShowBetweenSteps();
        t.engineStep = secondsSince(t0);
        engine::Time::setInFixedStep(true);
        w.runFixedUpdate();
        t0 = Clock::now();
        p.syncTransforms();
        const double sync = secondsSince(t0);
        if (beforeBox2D) beforeBox2D();
        t0 = Clock::now();
        p.step(0.02f);
        const double stepped = secondsSince(t0);
        t.physics = sync + stepped;
        t.engineStep += sync + stepped;
        t.box2d = p.lastStep().box2dMs * 1e-3;
        t.box2dSteps = p.lastStep().box2dSteps;
        engine::Time::setInFixedStep(false);
        p.showBetweenSteps(0);  // a frame of one whole step
        w.runStarts();
        w.runUpdate();
        engine::Scheduler::current().tick();
        engine::Resources::instance().tick();
        w.runLateUpdate();
        w.flushDestroyed();
        return t;
    }

    // Whether balls left or joined (the bottom line, gates) since the count was kept.
    bool needsKeep() { return ballsInPlay() != balls_; }
    // Brings the balls in play back to the count asked for: new ones where a ball can
    // be (not inside a solid piece), extra ones back to the pool.
    void keep() {
        auto& active = pools().ActiveObjects(PoolType::Ball);
        Controller* c = mgr().BallCntroller();
        while (active.size() > balls_) {
            engine::GameObject* last = active.back().get();
            if (!last) break;
            c->PutBall(last);
        }
        // Only while the level is in play (a ball fired otherwise goes back at once), and
        // not for ever if every place tried is inside a piece.
        for (int tries = 0; active.size() < balls_ && tries < 100000 && playing(); ++tries) {
            ++next_;
            float x = -2.8f + static_cast<float>((next_ * 37) % 56) * 0.1f;
            float y = -3.5f + static_cast<float>((next_ * 53) % 70) * 0.1f;
            if (solidAt({x, y})) continue;
            c->FireBall(5, static_cast<int>(next_ % 5), {x, y, 5});
            c->CurBallNum(c->CurBallNum() + 1);
        }
    }

    int level = 1;

  private:
    static bool solidAt(engine::Vec2 p) {
        for (const auto& hit : engine::Physics2D::linecastAll(p, p + engine::Vec2{0.001f, 0}))
            if (hit.fraction == 0 && hit.collider && !hit.collider->isTrigger()) return true;
        return false;
    }

    std::unique_ptr<app::GameApp> app_;
    size_t balls_ = 0;
    uint64_t next_ = 0;
};

// Runs `steps` of play with the balls kept at their count, timing what `pick` chooses
// of each step by hand (the rest of the step is the game going on around it).
// Box2D's own step on the same state is counted as "box2d_ms".
template <typename Pick>
void timeSteps(benchmark::State& state, PlayedLevel& g, Pick pick) {
    double box2d = 0, substeps = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        PlayedLevel::StepTimes t = g.step();
        const double whole = secondsSince(t0);
        state.SetIterationTime(pick(t, whole));
        box2d += t.box2d;
        substeps += t.box2dSteps;
        if (g.needsKeep()) g.keep();
    }
    state.counters["box2d_ms"] =
        benchmark::Counter(box2d * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["substeps"] = benchmark::Counter(substeps, benchmark::Counter::kAvgIterations);
    state.counters["balls"] = static_cast<double>(g.ballsInPlay());
    state.counters["contacts"] = g.physics().lastStep().contacts;
    state.counters["tree_q"] = g.physics().box2d().GetTreeQuality();
    state.counters["tree_h"] = g.physics().box2d().GetTreeHeight();
    state.counters["proxies"] = g.physics().box2d().GetProxyCount();
}

// Prints "<what> <ours> ms, <pair> <ms> ms, ratio <x>" for each pair after the runs. A
// pair is either another benchmark or a per-iteration counter of the same one.
class PairReporter : public benchmark::ConsoleReporter {
  public:
    struct Pair {
        std::string what, ours, pairName, pairBench, pairCounter;
    };
    void add(Pair p) { pairs_.push_back(std::move(p)); }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& run : runs) {
            if (run.iterations <= 0 || run.run_type != Run::RT_Iteration) continue;
            Seen& s = seen_[run.benchmark_name()];
            s.ms = run.real_accumulated_time * 1e3 / static_cast<double>(run.iterations);
            for (auto& [name, counter] : run.counters) s.counters[name] = counter.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Pair& p : pairs_) {
            auto a = seen_.find(p.ours);
            if (a == seen_.end()) continue;
            double pair = -1;
            if (!p.pairBench.empty()) {
                if (auto b = seen_.find(p.pairBench); b != seen_.end()) pair = b->second.ms;
            } else if (auto c = a->second.counters.find(p.pairCounter);
                       c != a->second.counters.end()) {
                pair = c->second;
            }
            if (pair <= 0) continue;
            std::printf("%s %.3f ms, %s %.3f ms, ratio %.2f\n", p.what.c_str(), a->second.ms,
                        p.pairName.c_str(), pair, a->second.ms / pair);
        }
    }

  private:
    struct Seen {
        double ms = 0;
        std::map<std::string, double> counters;
    };
    std::vector<Pair> pairs_;
    std::map<std::string, Seen> seen_;
};

}  // namespace bench
