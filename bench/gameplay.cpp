// One frame of play on the largest level with 241 balls in play, booted from the
// real first scene: the simulation (fixed-step callbacks, physics, contacts,
// per-frame callbacks and routines) against a bare Box2D world holding the same
// bodies, and the rendering (software renderer, 540 x 960) against one raw
// SDL_RenderGeometry call with the same triangles. Also the start of that level
// (StartGame until the state is Playing) against parsing its file alone.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include "RawGeometry.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/async/Scheduler.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "gameplay/Controller.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameMgr.h"
#include "gameplay/ObjectPoolMgr.h"
#include "gameplay/PaddleController.h"
#include "shapes/MySvgImporter.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kBalls = 241;

// The level whose file is the largest: the most pieces.
int largestLevel() {
    int best = 1;
    uintmax_t size = 0;
    for (int lv = 1; lv <= 113; ++lv) {
        fs::path f = fs::path(BRISKO_SOURCE_DIR) / "assets/Levels" / (std::to_string(lv) + ".json");
        if (fs::exists(f) && fs::file_size(f) > size) {
            size = fs::file_size(f);
            best = lv;
        }
    }
    return best;
}

struct Game {
    std::unique_ptr<app::GameApp> app;
    int level = 1;

    Game() {
        app::Options o;
        o.engine.headless = true;
        o.engine.seed = 1;
        o.engine.dataDir = fs::temp_directory_path() / "brisko-bench-gameplay";
        o.engine.assets = fs::path(BRISKO_SOURCE_DIR) / "assets";
        fs::remove_all(o.engine.dataDir);
        app = std::make_unique<app::GameApp>(o);
        std::string error;
        if (!app->start(&error))
            std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
        level = largestLevel();
        for (int i = 0; i < 3; ++i) app->frame();
        start();
    }
    GameMgr& mgr() { return *GameMgr::Instance(); }
    ObjectPoolMgr& pools() { return *mgr().ObjectPoolMgr(); }

    void start() {
        mgr().StartGame(level);
        while (mgr().CurrentState() != GameState::Playing) app->frame();
        // One piece per group, so the level cannot be completed while it is measured.
        if (MySvgImporter* imp = mgr().svgImporter.get()) {
            imp->Groups = static_cast<int>(mgr().allNodes.size());
            mgr().SetObjToGroup();
        }
        EventCenter::Broadcast(MessageType::Fire, Vec2{0.6f, 0.8f});
        PaddleController::IsFire = true;
        topUp();
    }
    // Balls that left through the bottom are replaced, so 241 stay in play.
    void topUp() {
        auto& balls = pools().ActiveObjects(PoolType::Ball);
        Controller* c = mgr().BallCntroller();
        while (balls.size() < kBalls) {
            ++next_;
            float x = -2.8f + static_cast<float>((next_ * 37) % 56) * 0.1f;
            float y = -3.5f + static_cast<float>((next_ * 53) % 70) * 0.1f;
            // Only where a ball can be in play: not inside a piece it would bounce off.
            if (solidAt({x, y})) continue;
            c->FireBall(5, static_cast<int>(next_ % 5), {x, y, 5});
            c->curBallNum += 1;
        }
    }
    static bool solidAt(Vec2 p) {
        for (const RaycastHit2D& hit : Physics2D::linecastAll(p, p + Vec2{0.001f, 0}))
            if (hit.fraction == 0 && hit.collider && !hit.collider->isTrigger() &&
                hit.tag == "Shape")
                return true;
        return false;
    }
    uint64_t next_ = 0;

    // One fixed step and one frame's callbacks and routines, without drawing.
    void simulate() {
        Time::beginFrame(0.02, Time::realtimeAsDouble() + 0.02);
        World& w = app->engine().world();
        Time::setInFixedStep(true);
        w.runFixedUpdate();
        w.physics()->syncTransforms();
        w.physics()->step(0.02f);
        Time::setInFixedStep(false);
        w.runUpdate();
        Scheduler::current().tick();
        w.flushDestroyed();
    }
};

Game& game() {
    static Game g;
    return g;
}

void BM_GameplaySimulation(benchmark::State& state) {
    Game& g = game();
    // A second of play first, so that what is measured is balls spread over the field.
    for (int i = 0; i < 50; ++i) {
        g.simulate();
        g.topUp();
    }
    for (auto _ : state) {
        g.simulate();
        g.topUp();
    }
    state.counters["balls"] = static_cast<double>(g.pools().ActiveObjects(PoolType::Ball).size());
    state.counters["pieces"] = static_cast<double>(g.mgr().allNodes.size());
}
BENCHMARK(BM_GameplaySimulation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same bodies in a bare Box2D world: static pieces, walls and launcher, and
// 241 bullet balls that do not collide with each other.
void BM_BareBox2D(benchmark::State& state) {
    Game& g = game();
    b2World world(b2Vec2(0, 0));
    int bodies = 0;
    for (Collider2D* c : g.app->engine().world().findObjectsOfType<Collider2D>()) {
        if (!c->isActiveAndEnabled()) continue;
        Rigidbody2D* rb = c->attachedRigidbody();
        const bool ball = c->gameObject().compareTag("Ball");
        BodyFrame frame{c->gameObject().position().xy(), 0};
        ColliderShape shape = c->shapeIn(frame);
        b2BodyDef def;
        def.type = ball ? b2_dynamicBody : (rb ? b2_kinematicBody : b2_staticBody);
        def.position.Set(frame.position.x, frame.position.y);
        def.bullet = ball;
        def.fixedRotation = true;
        def.gravityScale = 0;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fd;
        b2CircleShape circle;
        b2PolygonShape poly;
        if (shape.kind == ColliderShape::Kind::Circle) {
            circle.m_p.Set(shape.center.x, shape.center.y);
            circle.m_radius = shape.radius;
            fd.shape = &circle;
        } else if (shape.kind == ColliderShape::Kind::Polygon) {
            b2Vec2 v[4];
            for (int i = 0; i < 4; ++i) v[i].Set(shape.vertices[i].x, shape.vertices[i].y);
            poly.Set(v, 4);
            fd.shape = &poly;
        } else {
            world.DestroyBody(body);
            continue;
        }
        fd.isSensor = c->isTrigger();
        fd.friction = 0;
        fd.restitution = 1;
        if (ball) fd.filter.groupIndex = -1;
        body->CreateFixture(&fd);
        if (ball && rb) body->SetLinearVelocity(b2Vec2(rb->velocity().x, rb->velocity().y));
        ++bodies;
    }
    for (int i = 0; i < 50; ++i) world.Step(0.02f, 8, 3);
    for (auto _ : state) world.Step(0.02f, 8, 3);
    state.counters["bodies"] = bodies;
}
BENCHMARK(BM_BareBox2D)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameplayRender(benchmark::State& state) {
    Game& g = game();
    RenderModule* render = g.app->engine().module<RenderModule>();
    // Halfway through the level: every other piece shown.
    for (size_t i = 0; i < g.mgr().allNodes.size(); i += 2) g.mgr().allNodes[i]->setEnabled(true);
    render->drawFrame();
    for (auto _ : state) {
        render->drawFrame();
        SDL_RenderFlush(render->sdlRenderer());
    }
    state.counters["geometry_calls"] = render->lastStats().geometryCalls;
    state.counters["triangles"] = render->lastStats().triangles;
}
BENCHMARK(BM_GameplayRender)->Unit(benchmark::kMillisecond);

// The shown pieces and the balls as one textured geometry call.
void BM_RawGeometryCall(benchmark::State& state) {
    Game& g = game();
    RenderModule* render = g.app->engine().module<RenderModule>();
    SDL_Renderer* r = render->sdlRenderer();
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
    raw.run(state, r, SpriteLibrary::builtin("circle")->texture()->handle());
}
BENCHMARK(BM_RawGeometryCall)->Unit(benchmark::kMillisecond);

void BM_StartGameToPlaying(benchmark::State& state) {
    Game& g = game();
    for (auto _ : state) {
        g.mgr().CurrentState(GameState::HomePage);
        g.mgr().StartGame(g.level);
        while (g.mgr().CurrentState() != GameState::Playing) g.app->frame();
    }
    state.counters["level"] = g.level;
    state.counters["pieces"] = static_cast<double>(g.mgr().allNodes.size());
}
BENCHMARK(BM_StartGameToPlaying)->Unit(benchmark::kMillisecond);

void BM_ParseLevelFile(benchmark::State& state) {
    Game& g = game();
    const fs::path file =
        fs::path(BRISKO_SOURCE_DIR) / "assets/Levels" / (std::to_string(g.level) + ".json");
    for (auto _ : state) {
        auto t = Template::parse(readTextFile(file), file.string());
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_ParseLevelFile)->Unit(benchmark::kMillisecond);

// Prints each measured figure against its bare-library counterpart after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& run : runs)
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                perIteration_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("simulation", "BM_GameplaySimulation", "bare Box2D step", "BM_BareBox2D");
        ratio("rendering", "BM_GameplayRender", "raw geometry call", "BM_RawGeometryCall");
        ratio("StartGame to Playing", "BM_StartGameToPlaying", "parsing the level file",
              "BM_ParseLevelFile");
    }

  private:
    void ratio(const char* what, const char* a, const char* base, const char* b) {
        auto x = perIteration_.find(a), y = perIteration_.find(b);
        if (x == perIteration_.end() || y == perIteration_.end() || y->second <= 0) return;
        std::printf("%s %.3f ms, %s %.3f ms, ratio %.2f\n", what, x->second * 1e3, base,
                    y->second * 1e3, x->second / y->second);
    }
    std::map<std::string, double> perIteration_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    game().app.reset();
    benchmark::Shutdown();
    return 0;
}
