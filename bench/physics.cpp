// One physics step of a busy level: 241 balls among 1,500 picture pieces,
// through the engine's physics and through a bare Box2D world set up the same
// way, to show what the engine's bookkeeping costs on top of the simulation.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "engine/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr int kBalls = 241;
constexpr int kPieces = 1500;
constexpr float kDt = 0.02f;
constexpr float kBallRadius = 0.08f;
constexpr float kPieceRadius = 0.06f;
constexpr float kSpeed = 15;
constexpr int kBallLayer = 8;  // balls pass through each other on it

// Pieces on a grid in the upper field, balls spread below it, walls around.
engine::Vec2 piecePlace(int i) {
    return {-2.9f + 0.155f * static_cast<float>(i % 38), 1 + 0.155f * static_cast<float>(i / 38)};
}
engine::Vec2 ballPlace(int i) {
    return {-2.8f + 0.35f * static_cast<float>(i % 16), -4 + 0.3f * static_cast<float>(i / 16)};
}
engine::Vec2 ballVelocity(int i) {
    float a = 0.3f + 2.5f * static_cast<float>(i) / kBalls;
    return {std::cos(a) * kSpeed, std::sin(a) * kSpeed};
}
struct Wall {
    engine::Vec2 at, size;
};
const Wall kWalls[] = {
    {{-3.3f, 1}, {0.2f, 14}}, {{3.3f, 1}, {0.2f, 14}}, {{0, 8}, {7, 0.2f}}, {{0, -6}, {7, 0.2f}}};

void BM_EngineStep(benchmark::State& state) {
    using namespace engine;
    World world;
    World::setCurrent(&world);
    Physics2D::ignoreLayerCollision(kBallLayer, kBallLayer, true);
    Physics2DWorld& physics = Physics2DWorld::install(world);
    auto bouncy = std::make_shared<PhysicsMaterial2D>();
    bouncy->friction = 0;
    bouncy->bounciness = 1;
    for (const Wall& w : kWalls) {
        GameObject* o = world.createObject("Wall");
        o->setPosition(w.at);
        o->addComponent<BoxCollider2D>()->setSize(w.size);
    }
    GameObject* picture = world.createObject("Picture");
    for (int i = 0; i < kPieces; ++i) {
        GameObject* o = world.createObject("Piece", picture);
        o->setTag("Shape");
        o->setPosition(piecePlace(i));
        o->addComponent<CircleCollider2D>()->setRadius(kPieceRadius);
    }
    std::vector<Rigidbody2D*> balls;
    for (int i = 0; i < kBalls; ++i) {
        GameObject* o = world.createObject("Ball");
        o->setLayer(kBallLayer);
        o->setPosition(ballPlace(i));
        auto* rb = o->addComponent<Rigidbody2D>();
        rb->setGravityScale(0);
        rb->setContinuous(true);
        auto* c = o->addComponent<CircleCollider2D>();
        c->setRadius(kBallRadius);
        c->setSharedMaterial(bouncy);
        rb->setVelocity(ballVelocity(i));
        balls.push_back(rb);
    }
    for (auto _ : state) {
        // The game rewrites every ball's velocity each step to keep its speed.
        for (Rigidbody2D* rb : balls) rb->setVelocity(rb->velocity().normalized() * kSpeed);
        physics.syncTransforms();
        physics.step(kDt);
    }
    Physics2D::resetLayerCollisions();
    World::setCurrent(nullptr);
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

void BM_BareBox2DStep(benchmark::State& state) {
    b2World world({0, -9.81f});
    for (const Wall& w : kWalls) {
        b2BodyDef def;
        def.position = {w.at.x, w.at.y};
        b2PolygonShape box;
        box.SetAsBox(w.size.x / 2, w.size.y / 2);
        world.CreateBody(&def)->CreateFixture(&box, 1);
    }
    for (int i = 0; i < kPieces; ++i) {
        b2BodyDef def;
        engine::Vec2 p = piecePlace(i);
        def.position = {p.x, p.y};
        b2CircleShape circle;
        circle.m_radius = kPieceRadius;
        world.CreateBody(&def)->CreateFixture(&circle, 1);
    }
    std::vector<b2Body*> balls;
    for (int i = 0; i < kBalls; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        engine::Vec2 p = ballPlace(i), v = ballVelocity(i);
        def.position = {p.x, p.y};
        def.linearVelocity = {v.x, v.y};
        def.bullet = true;
        def.gravityScale = 0;
        b2CircleShape circle;
        circle.m_radius = kBallRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        fd.friction = 0;
        fd.restitution = 1;
        fd.filter.categoryBits = 2;
        fd.filter.maskBits = 0xFFFF & ~2;  // balls pass through balls
        b2Body* body = world.CreateBody(&def);
        body->CreateFixture(&fd);
        balls.push_back(body);
    }
    for (auto _ : state) {
        for (b2Body* b : balls) {
            b2Vec2 v = b->GetLinearVelocity();
            v.Normalize();
            b->SetLinearVelocity(kSpeed * v);
        }
        world.Step(kDt, 8, 3);
    }
}
BENCHMARK(BM_BareBox2DStep)->Unit(benchmark::kMicrosecond);

}  // namespace

// Runs both and prints how much slower the engine's step is than the bare one.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    struct Capture : benchmark::ConsoleReporter {
        double engine = 0, bare = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                if (r.run_type != Run::RT_Iteration) continue;
                if (r.benchmark_name().find("BM_EngineStep") == 0) engine = r.GetAdjustedRealTime();
                if (r.benchmark_name().find("BM_BareBox2DStep") == 0)
                    bare = r.GetAdjustedRealTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.engine > 0 && reporter.bare > 0)
        std::printf("engine step / bare Box2D step: %.2f\n", reporter.engine / reporter.bare);
    benchmark::Shutdown();
    return 0;
}
