#pragma once
// A bare Box2D world built from the engine's: the same bodies (type, place, speed,
// sleep, damping), the same fixtures (shape, density, friction, bounce, sensor)
// made in the same order, and the engine's layer table as its contact filter. It
// has no listener, no components and no transforms: what a game written straight on
// Box2D would step for the same state.
//
// A layer's collider changes with its object's layer: a fixture's layer is read as it
// is copied.

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DWorld.h"

namespace bench {

class BareWorld {
  public:
    // Copies `from` as it stands, then lets Box2D find and update its contacts (a step
    // of no time).
    explicit BareWorld(const b2World& from) : world_(from.GetGravity()) {
        world_.SetContinuousPhysics(from.GetContinuousPhysics());
        world_.SetAllowSleeping(from.GetAllowSleeping());
        world_.SetContactFilter(&filter_);
        for (int a = 0; a < engine::Physics2D::kLayerCount; ++a)
            for (int b = 0; b < engine::Physics2D::kLayerCount; ++b)
                filter_.collide[static_cast<size_t>(a * engine::Physics2D::kLayerCount + b)] =
                    engine::Physics2D::layersCollide(a, b);
        follow(from);
        world_.Step(0, 8, 3);
    }

    // Brings the world to the state of `from` again, as a game on bare Box2D would have
    // moved, added and removed its bodies and fixtures: bodies and fixtures of `from`
    // are matched with their copies, new ones copied in their order of creation, gone
    // ones destroyed. A world that steps alongside the engine's and follows it before
    // each step keeps the contacts, proxies and warm-starting its own steps built, so
    // that its step is the same work as the engine's.
    void follow(const b2World& from) {
        // Box2D keeps its lists newest first: walked backwards, they give the order of
        // creation.
        std::vector<const b2Body*> bodies;
        for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
        std::unordered_set<const b2Body*> alive(bodies.begin(), bodies.end());
        for (auto it = copies_.begin(); it != copies_.end();) {
            if (!alive.count(it->first) || it->second.owner != ownerOf(*it->first)) {
                world_.DestroyBody(it->second.body);
                it = copies_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
            const b2Body& src = **it;
            auto c = copies_.find(&src);
            if (c == copies_.end()) {
                c = copies_.emplace(&src, Copy{createBody(src), ownerOf(src), {}}).first;
            } else {
                syncBody(src, *c->second.body);
            }
            syncFixtures(src, c->second);
        }
    }

    b2World& world() { return world_; }

  private:
    struct LayerFilter : b2ContactFilter {
        std::array<bool, engine::Physics2D::kLayerCount * engine::Physics2D::kLayerCount> collide{};
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            const auto la = a->GetUserData().pointer, lb = b->GetUserData().pointer;
            return collide[la * engine::Physics2D::kLayerCount + lb];
        }
    };
    struct FixtureCopy {
        b2Fixture* fixture = nullptr;
        b2Shape::Type type = b2Shape::e_circle;
        b2Vec2 p{0, 0};
        float radius = 0;
    };
    struct Copy {
        b2Body* body = nullptr;
        uintptr_t owner = 0;
        std::unordered_map<const b2Fixture*, FixtureCopy> fixtures;
    };

    static uintptr_t ownerOf(const b2Body& b) {
        return const_cast<b2Body&>(b).GetUserData().pointer;
    }
    static FixtureCopy shapeOf(const b2Fixture& f) {
        FixtureCopy k;
        k.type = f.GetType();
        k.radius = f.GetShape()->m_radius;
        if (k.type == b2Shape::e_circle)
            k.p = static_cast<const b2CircleShape*>(f.GetShape())->m_p;
        else if (k.type == b2Shape::e_polygon)
            k.p = static_cast<const b2PolygonShape*>(f.GetShape())->m_vertices[0];
        return k;
    }
    static bool sameShape(const FixtureCopy& a, const FixtureCopy& b) {
        return a.type == b.type && a.radius == b.radius && a.p.x == b.p.x && a.p.y == b.p.y;
    }

    b2Body* createBody(const b2Body& src) {
        b2BodyDef def;
        def.type = src.GetType();
        def.position = src.GetPosition();
        def.angle = src.GetAngle();
        def.linearVelocity = src.GetLinearVelocity();
        def.angularVelocity = src.GetAngularVelocity();
        def.linearDamping = src.GetLinearDamping();
        def.angularDamping = src.GetAngularDamping();
        def.allowSleep = src.IsSleepingAllowed();
        def.awake = src.IsAwake();
        def.fixedRotation = src.IsFixedRotation();
        def.bullet = src.IsBullet();
        def.enabled = src.IsEnabled();
        def.gravityScale = src.GetGravityScale();
        return world_.CreateBody(&def);
    }

    static void syncBody(const b2Body& src, b2Body& dst) {
        if (dst.GetType() != src.GetType()) dst.SetType(src.GetType());
        if (dst.IsEnabled() != src.IsEnabled()) dst.SetEnabled(src.IsEnabled());
        const b2Vec2 p = src.GetPosition();
        if (dst.GetPosition().x != p.x || dst.GetPosition().y != p.y ||
            dst.GetAngle() != src.GetAngle())
            dst.SetTransform(p, src.GetAngle());
        dst.SetLinearVelocity(src.GetLinearVelocity());
        dst.SetAngularVelocity(src.GetAngularVelocity());
        dst.SetGravityScale(src.GetGravityScale());
        if (dst.IsAwake() != src.IsAwake()) dst.SetAwake(src.IsAwake());
    }

    void syncFixtures(const b2Body& src, Copy& copy) {
        std::vector<const b2Fixture*> fixtures;
        for (const b2Fixture* f = src.GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        std::unordered_set<const b2Fixture*> alive(fixtures.begin(), fixtures.end());
        for (auto it = copy.fixtures.begin(); it != copy.fixtures.end();) {
            if (!alive.count(it->first) || !sameShape(it->second, shapeOf(*it->first))) {
                copy.body->DestroyFixture(it->second.fixture);
                it = copy.fixtures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
            const b2Fixture& f = **it;
            auto c = copy.fixtures.find(&f);
            if (c != copy.fixtures.end()) {
                b2Fixture* d = c->second.fixture;
                if (d->IsSensor() != f.IsSensor()) d->SetSensor(f.IsSensor());
                d->SetFriction(f.GetFriction());
                d->SetRestitution(f.GetRestitution());
                continue;
            }
            b2FixtureDef fd;
            fd.shape = f.GetShape();
            fd.density = f.GetDensity();
            fd.friction = f.GetFriction();
            fd.restitution = f.GetRestitution();
            fd.restitutionThreshold = f.GetRestitutionThreshold();
            fd.isSensor = f.IsSensor();
            fd.filter = f.GetFilterData();
            fd.userData.pointer = static_cast<uintptr_t>(layerOf(f));
            FixtureCopy k = shapeOf(f);
            k.fixture = copy.body->CreateFixture(&fd);
            copy.fixtures.emplace(&f, k);
        }
    }

    static int layerOf(const b2Fixture& f) {
        auto* c =
            reinterpret_cast<engine::Collider2D*>(const_cast<b2Fixture&>(f).GetUserData().pointer);
        engine::GameObject* o = c ? c->ownerOrNull() : nullptr;
        return o ? engine::Physics2D::clampLayer(o->layer()) : 0;
    }

    LayerFilter filter_;
    b2World world_;
    std::unordered_map<const b2Body*, Copy> copies_;
};

// The engine's Box2D worlds, its main one and its crowds (see Physics2DWorld.h), each
// copied as above: a game on bare Box2D that splits its bodies the same way.
class BareWorlds {
  public:
    // Each world of `physics` copied, or brought to its state again; copies of worlds
    // gone are dropped.
    void follow(engine::Physics2DWorld& physics) {
        std::vector<b2World*> from{&physics.box2d()};
        for (b2World* w : physics.crowdWorlds()) from.push_back(w);
        std::vector<std::pair<const b2World*, std::unique_ptr<BareWorld>>> next;
        for (b2World* w : from) {
            auto it = std::find_if(copies_.begin(), copies_.end(),
                                   [&](const auto& c) { return c.first == w && c.second; });
            if (it != copies_.end()) {
                it->second->follow(*w);
                next.emplace_back(w, std::move(it->second));
            } else {
                next.emplace_back(w, std::make_unique<BareWorld>(*w));
            }
        }
        copies_ = std::move(next);
    }
    // Each copy stepped as the engine steps its worlds.
    void step(float h, int velocityIterations, int positionIterations) {
        for (auto& c : copies_) c.second->world().Step(h, velocityIterations, positionIterations);
    }
    int contactCount() const {
        int n = 0;
        for (const auto& c : copies_) n += c.second->world().GetContactCount();
        return n;
    }
    size_t worlds() const { return copies_.size(); }

  private:
    std::vector<std::pair<const b2World*, std::unique_ptr<BareWorld>>> copies_;
};

}  // namespace bench
