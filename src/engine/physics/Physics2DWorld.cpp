#include "engine/physics/Physics2DWorld.h"

#include <box2d/box2d.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <typeinfo>
#include <unordered_set>

#include "engine/World.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using namespace box2d_units;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kMaxSubsteps = 16;
// New solid static colliders brought into Box2D by one refresh while nothing moves.
constexpr int kStaticCollidersPerRefresh = 64;
// Fixtures of bodies whose colliders are gone taken out of Box2D by one refresh.
constexpr int kRetiredFixturesPerRefresh = 128;
constexpr int kPositionIterations = 3;

// The physics components are final classes (a collider is a box or a circle), so an
// exact type says what a component is: a sync walks the components of every moved
// object, and a picture moves over a thousand at once.
Rigidbody2D* asBody(Component& c) {
    return &typeid(c) == &typeid(Rigidbody2D) ? static_cast<Rigidbody2D*>(&c) : nullptr;
}
Collider2D* asCollider(Component& c) {
    const std::type_info& t = typeid(c);
    if (&t == &typeid(BoxCollider2D)) return static_cast<BoxCollider2D*>(&c);
    if (&t == &typeid(CircleCollider2D)) return static_cast<CircleCollider2D*>(&c);
    return nullptr;
}

// Box2D asserts on non-finite input; a broken placement starts at zero instead and
// is not passed on until it is finite again.
b2Vec2 finiteOrZero(b2Vec2 v) {
    return v.IsValid() ? v : b2Vec2(0, 0);
}
float finiteOrZero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

b2BodyType toB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

BodyFrame frameOf(const b2Body& body) {
    return {fromB2Point(body.GetPosition()), body.GetAngle()};
}

bool layerInMask(int layer, int mask) {
    return (static_cast<uint32_t>(mask) >> layer) & 1u;
}

std::atomic<bool> box2dProfiled{false};

}  // namespace

void Physics2DWorld::profileBox2D(bool on) {
    box2dProfiled.store(on, std::memory_order_relaxed);
}
bool Physics2DWorld::box2DProfiled() {
    return box2dProfiled.load(std::memory_order_relaxed);
}

// A fixture carries its collider's layer in its filter data, where Box2D's pair search
// has it at hand (the default bit test of Box2D is replaced by the filter below, so
// the field means nothing else): deciding a pair never reads the colliders.
uint16_t layerOfFixture(const b2Fixture* f) {
    return f->GetFilterData().categoryBits;
}
void setFixtureLayer(b2Fixture& f, int layer) {
    b2Filter filter = f.GetFilterData();
    if (filter.categoryBits == layer) return;
    filter.categoryBits = static_cast<uint16_t>(layer);
    f.SetFilterData(filter);  // pairs are looked at again in the next step
}

class Physics2DWorld::ContactListener : public b2ContactListener {
  public:
    explicit ContactListener(Physics2DWorld& owner) : owner_(owner) {}
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* ca = colliderOf(fa);
        Collider2D* cb = colliderOf(fb);
        if (!ca || !cb) return;
        Begin& ev = owner_.begins_.emplace_back();
        ev.a = Ref<Collider2D>(ca);
        ev.b = Ref<Collider2D>(cb);
        ev.trigger = fa->IsSensor() || fb->IsSensor();
        b2Body* ba = fa->GetBody();
        b2Body* bb = fb->GetBody();
        b2Vec2 sample = 0.5f * (ba->GetWorldCenter() + bb->GetWorldCenter());
        if (!ev.trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            const int n = std::min(contact->GetManifold()->pointCount, b2_maxManifoldPoints);
            for (int i = 0; i < n; ++i) {
                ev.points[static_cast<size_t>(i)] = fromB2Point(wm.points[i]);
                ev.separations[static_cast<size_t>(i)] = fromB2Length(wm.separations[i]);
            }
            ev.pointCount = n;
            ev.normal = fromB2Dir(wm.normal);
            if (n > 0) sample = wm.points[0];
        }
        ev.velocityA = fromB2Point(ba->GetLinearVelocityFromWorldPoint(sample));
        ev.velocityB = fromB2Point(bb->GetLinearVelocityFromWorldPoint(sample));
    }

  private:
    Physics2DWorld& owner_;
};

class Physics2DWorld::ContactFilter : public b2ContactFilter {
  public:
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        // A fixture of a body on its way out belongs to no collider.
        if (!fa->GetUserData().pointer || !fb->GetUserData().pointer) return false;
        return (masks[layerOfFixture(fa) & 31u] >> (layerOfFixture(fb) & 31u)) & 1u;
    }
    // Physics2D's layer table as bits: layer a meets layer b when bit b of masks[a] is set.
    void readLayers() {
        for (int a = 0; a < Physics2D::kLayerCount; ++a) {
            uint32_t m = 0;
            for (int b = 0; b < Physics2D::kLayerCount; ++b)
                if (Physics2D::layersCollide(a, b)) m |= 1u << b;
            masks[static_cast<size_t>(a)] = m;
        }
    }
    std::array<uint32_t, Physics2D::kLayerCount> masks{};
};

// ---- set-up ------------------------------------------------------------------

Physics2DWorld::Physics2DWorld(World& world)
    : world_(world),
      b2_(std::make_unique<b2World>(toB2Point(Physics2D::gravity()))),
      listener_(std::make_unique<ContactListener>(*this)),
      filter_(std::make_unique<ContactFilter>()),
      layerVersion_(Physics2D::layerCollisionVersion()) {
    filter_->readLayers();
    b2_->SetContactListener(listener_.get());
    b2_->SetContactFilter(filter_.get());
    // Continuous collision comes from sub-stepping (see stepBodies()): Box2D's own
    // time-of-impact pass costs contacts x events per step, which a few hundred
    // fast balls among thousands of pieces turn into a hundred milliseconds.
    b2_->SetContinuousPhysics(false);
}

Physics2DWorld::~Physics2DWorld() {
    // The Box2D world frees every body and fixture; the components only forget them.
    b2_->SetContactListener(nullptr);
    for (auto& crowd : crowds_) crowd->world->SetContactListener(nullptr);
    for (GameObject* o : changedObjects_) o->physicsTookChange();
    for (Collider2D* c : colliders_) {
        watch(*c, false);
        c->physics_ = nullptr;
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->sharedKey_ = nullptr;
        c->attached_ = nullptr;
        c->dirty_ = false;
        c->overlaps_ = 0;
    }
    for (Rigidbody2D* rb : bodies_) {
        watch(*rb, false);
        rb->physics_ = nullptr;
        rb->body_ = nullptr;
    }
}

Physics2DWorld& Physics2DWorld::install(World& world) {
    auto physics = std::make_unique<Physics2DWorld>(world);
    Physics2DWorld& ref = *physics;
    world.setPhysics(std::move(physics));
    for (auto& root : world.roots()) ref.adopt(*root);
    return ref;
}

void Physics2DWorld::adopt(GameObject& root) {
    for (Rigidbody2D* rb : root.getComponentsInChildren<Rigidbody2D>())
        if (rb->isActiveAndEnabled()) add(*rb);
    for (Collider2D* c : root.getComponentsInChildren<Collider2D>())
        if (c->isActiveAndEnabled()) add(*c);
}

Physics2DWorld* Physics2DWorld::of(const World& world) {
    return dynamic_cast<Physics2DWorld*>(world.physics());
}

void Physics2DWorld::setGravity(Vec2 g) {
    b2_->SetGravity(toB2Point(g));
    for (auto& crowd : crowds_) crowd->world->SetGravity(toB2Point(g));
}

// ---- registration ------------------------------------------------------------

void Physics2DWorld::watch(Component& c, bool on) {
    GameObject* o = c.ownerOrNull();
    if (!o) return;
    o->watchByPhysics(on);
    if (!on && o->physicsQueued() && !o->physicsWatched()) {
        std::erase(changedObjects_, o);
        o->physicsTookChange();
    }
}

bool Physics2DWorld::objectChanged(GameObject& o) {
    // A body's own object moved by the body itself stays where the body is.
    if (&o == writingBack_) return false;
    changedObjects_.push_back(&o);
    return true;
}

void Physics2DWorld::add(Rigidbody2D& rb) {
    if (rb.physics_) return;
    GameObject& o = rb.gameObject();
    b2BodyDef def;
    def.type = toB2(rb.bodyType_);
    def.position = finiteOrZero(toB2Point(o.position().xy()));
    def.angle = finiteOrZero(o.rotation() * kDeg2Rad);
    def.linearVelocity = finiteOrZero(toB2Point(rb.velocity_));
    def.angularVelocity = finiteOrZero(rb.angularVelocity_ * kDeg2Rad);
    def.gravityScale = finiteOrZero(rb.gravityScale_);
    def.fixedRotation = rb.freezeRotation_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = worldForNewBody(rb).CreateBody(&def);
    bodyMade(*rb.body_);
    rb.physics_ = this;
    rb.stepFrom_ = fromB2Point(rb.body_->GetPosition());
    rb.placedVersion_ = o.transformVersion();
    rb.showing_ = false;
    rb.index_ = bodies_.size();
    bodies_.push_back(&rb);
    watch(rb, true);
    touch(rb.body_);
    // Colliders below now move with this body.
    for (Collider2D* c : o.getComponentsInChildren<Collider2D>())
        if (c->physics_ == this) markDirty(*c);
}

void Physics2DWorld::remove(Rigidbody2D& rb) {
    if (rb.physics_ != this) return;
    stopShowing(rb);
    b2Body* body = rb.body_;
    rb.velocity_ = fromB2Point(body->GetLinearVelocity());
    rb.angularVelocity_ = body->GetAngularVelocity() * kRad2Deg;
    for (b2Fixture* f = body->GetFixtureList(); f;) {
        b2Fixture* next = f->GetNext();
        if (Collider2D* c = colliderOf(f)) {
            destroyFixture(*c);
            c->attached_ = nullptr;
            markDirty(*c);
        }
        f = next;
    }
    std::erase(touchedKinematic_, body);
    bodyGoing(*body);
    leaveCrowd(rb);
    body->GetWorld()->DestroyBody(body);
    Rigidbody2D* last = bodies_.back();
    bodies_[rb.index_] = last;
    last->index_ = rb.index_;
    bodies_.pop_back();
    watch(rb, false);
    rb.body_ = nullptr;
    rb.physics_ = nullptr;
}

void Physics2DWorld::add(Collider2D& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.serial_ = ++nextSerial_;
    c.index_ = colliders_.size();
    c.seenLayer_ = Physics2D::clampLayer(c.gameObject().layer());
    colliders_.push_back(&c);
    watch(c, true);
    markDirty(c);
}

void Physics2DWorld::remove(Collider2D& c) {
    if (c.physics_ != this) return;
    if (c.sharedKey_) dropSharedOfDestroyedKey(c);
    destroyFixture(c);
    releaseShared(c);
    destroyOwnBody(c);
    if (c.dirty_) {
        std::erase(dirty_, &c);
        c.dirty_ = false;
    }
    Collider2D* last = colliders_.back();
    colliders_[c.index_] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    watch(c, false);
    c.attached_ = nullptr;
    c.wantsOwnBody_ = false;
    c.physics_ = nullptr;
}

void Physics2DWorld::markDirty(Collider2D& c) {
    if (c.dirty_ || c.physics_ != this) return;
    c.dirty_ = true;
    dirty_.push_back(&c);
}

void Physics2DWorld::bodySettingsChanged(Rigidbody2D& rb) {
    if (rb.physics_ != this) return;
    b2Body* body = rb.body_;
    if (body->GetType() != toB2(rb.bodyType_)) {
        if (body->GetWorld() != b2_.get()) {
            // Only a body that moves can be in a crowd: back to the main world.
            remove(rb);
            add(rb);
            return;
        }
        bodyGoing(*body);
        body->SetType(toB2(rb.bodyType_));
        bodyMade(*body);
        if (rb.crowdable_ && !crowdsWith(rb)) {
            rb.crowdable_ = false;
            --mainCrowdable_;
        }
    }
    body->SetGravityScale(rb.gravityScale_);
    body->SetFixedRotation(rb.freezeRotation_);
    touch(body);
}

void Physics2DWorld::triggerChanged(Collider2D& c) {
    if (c.physics_ != this || !c.fixture_) return;
    c.fixture_->SetSensor(c.isTrigger_);
    fixtureChanged(*c.fixture_);
    // A switch of the trigger flag is a change, not a move: it is queried again
    // against kinematic bodies, but two static colliders never meet through it
    // (revealed pieces would otherwise "meet" every neighbour).
    touch(c.fixture_->GetBody());
}

void Physics2DWorld::touch(b2Body* body) {
    if (!body) return;
    if (body->GetType() == b2_staticBody) {
        staticTouched_ = true;
    } else if (body->GetType() == b2_kinematicBody &&
               std::find(touchedKinematic_.begin(), touchedKinematic_.end(), body) ==
                   touchedKinematic_.end()) {
        touchedKinematic_.push_back(body);
    }
}

// ---- bodies and fixtures -----------------------------------------------------

void Physics2DWorld::destroyFixture(Collider2D& c) {
    if (!c.fixture_) return;
    b2Body* body = c.fixture_->GetBody();
    touch(body);
    fixtureGoing(*c.fixture_);
    body->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
    c.shape_ = {};
    forgetOverlaps(c);
}

void Physics2DWorld::forgetOverlaps(Collider2D& c) {
    if (c.overlaps_ > 0) {
        for (auto it = overlaps_.begin(); it != overlaps_.end();) {
            if (it->first.first == c.serial_ || it->first.second == c.serial_) {
                --it->second.first->overlaps_;
                --it->second.second->overlaps_;
                it = overlaps_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// An object torn down takes its children with it: when the key of a shared body is
// being destroyed, the body goes with all its fixtures at once, rather than fixture
// by fixture (Box2D searches the body's fixture list for each one it destroys).
void Physics2DWorld::dropSharedOfDestroyedKey(Collider2D& c) {
    auto it = shared_.find(c.sharedKey_);
    if (it == shared_.end()) return;
    const std::shared_ptr<const GameObject> owner = it->second.owner.lock();
    if (!owner || !owner->isBeingDestroyed()) return;
    b2Body* body = it->second.body;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* other = colliderOf(f);
        if (!other) continue;
        other->fixture_ = nullptr;
        other->shape_ = {};
        other->sharedKey_ = nullptr;
        forgetOverlaps(*other);
        // One that has left the key's children since it was attached stays in play:
        // it is attached again at the next sync.
        if (other != &c && other->ownerOrNull() && other->ownerOrNull()->parent() != owner.get())
            markDirty(*other);
        f->GetUserData().pointer = 0;
        fixtureChanged(*f);
    }
    // The body leaves Box2D over the next refreshes, while nothing could touch it (a
    // picture's thousand fixtures are a tree removal each); meanwhile its fixtures
    // belong to no collider and meet nothing.
    touch(body);
    retired_.push_back(body);
    shared_.erase(it);
}

void Physics2DWorld::dropRetired(bool all) {
    int slice = kRetiredFixturesPerRefresh;
    while (!retired_.empty() && (all || slice > 0)) {
        b2Body* body = retired_.back();
        // From the head of its list, where Box2D finds each fixture at once.
        while (body->GetFixtureList() && (all || slice-- > 0)) {
            fixtureGoing(*body->GetFixtureList());
            body->DestroyFixture(body->GetFixtureList());
        }
        if (body->GetFixtureList()) return;
        bodyGoing(*body);
        b2_->DestroyBody(body);
        retired_.pop_back();
    }
}

b2Body* Physics2DWorld::sharedBody(const GameObject& key) {
    SharedBody& s = shared_[&key];
    b2Vec2 p = toB2Point(key.position().xy());
    float angle = key.rotation() * kDeg2Rad;
    const bool valid = p.IsValid() && std::isfinite(angle);  // never a broken placement to Box2D
    if (!valid) p = finiteOrZero(p), angle = finiteOrZero(angle);
    if (!s.body) {
        s.owner = key.weak_from_this();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = p;
        def.angle = angle;
        s.body = b2_->CreateBody(&def);
        bodyMade(*s.body);
    } else {
        const b2Transform& xf = s.body->GetTransform();
        if (valid && (xf.p.x != p.x || xf.p.y != p.y || s.body->GetAngle() != angle)) {
            s.body->SetTransform(p, angle);
            touch(s.body);
        }
    }
    return s.body;
}

// Called after the collider's fixture is gone.
void Physics2DWorld::releaseShared(Collider2D& c) {
    if (!c.sharedKey_) return;
    auto it = shared_.find(c.sharedKey_);
    c.sharedKey_ = nullptr;
    if (it == shared_.end() || --it->second.fixtures > 0) return;
    bodyGoing(*it->second.body);
    b2_->DestroyBody(it->second.body);
    shared_.erase(it);
}

void Physics2DWorld::destroyOwnBody(Collider2D& c) {
    if (!c.ownBody_) return;
    destroyFixture(c);
    touch(c.ownBody_);
    bodyGoing(*c.ownBody_);
    b2_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
}

void Physics2DWorld::placeOwnBody(Collider2D& c) {
    GameObject& o = c.gameObject();
    b2Vec2 p = toB2Point(o.position().xy());
    float angle = o.rotation() * kDeg2Rad;
    if (!p.IsValid() || !std::isfinite(angle)) return;  // a broken placement never reaches Box2D
    const b2Transform& xf = c.ownBody_->GetTransform();
    if (xf.p.x != p.x || xf.p.y != p.y || c.ownBody_->GetAngle() != angle) {
        c.ownBody_->SetTransform(p, angle);
        touch(c.ownBody_);
    }
}

Rigidbody2D* Physics2DWorld::targetOf(Collider2D& c, BodyLookup& lookup) const {
    GameObject& o = c.gameObject();
    // A body on the collider's own object is always the nearest.
    if (c.attached_ && c.attached_->ownerOrNull() == &o && c.attached_->physics_ == this)
        return c.attached_;
    Rigidbody2D* target = bodyOn(o);
    if (!target && o.parent()) {
        // Pieces of one shape come one after another: the body their parent chain
        // offers is looked up once for all of them in a pass.
        if (lookup.parent == o.parent()) return lookup.body;
        for (GameObject* p = o.parent(); p && !target; p = p->parent()) target = bodyOn(*p);
        lookup = {o.parent(), target};
    }
    return target;
}

void Physics2DWorld::attach(Collider2D& c, Rigidbody2D* target) {
    GameObject& o = c.gameObject();
    b2Body* body = nullptr;
    const GameObject* key = target || c.wantsOwnBody_ ? nullptr : (o.parent() ? o.parent() : &o);
    if (c.sharedKey_ && c.sharedKey_ != key) {
        destroyFixture(c);
        releaseShared(c);
    }
    if (target) {
        destroyOwnBody(c);
        body = target->body_;
    } else if (c.wantsOwnBody_) {
        if (!c.ownBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = finiteOrZero(toB2Point(o.position().xy()));
            def.angle = finiteOrZero(o.rotation() * kDeg2Rad);
            c.ownBody_ = b2_->CreateBody(&def);
            bodyMade(*c.ownBody_);
        } else {
            placeOwnBody(c);
        }
        body = c.ownBody_;
    } else {
        destroyOwnBody(c);
        body = sharedBody(*key);
    }
    if (c.fixture_ && c.fixture_->GetBody() != body) destroyFixture(c);
    c.attached_ = target;

    ColliderShape shape = c.shapeIn(frameOf(*body));
    if (shape.kind != ColliderShape::Kind::None && c.fixture_ && shape.nearlyEquals(c.shape_))
        return;
    destroyFixture(c);
    if (shape.kind == ColliderShape::Kind::None) {
        releaseShared(c);
        return;
    }

    b2CircleShape circle;
    b2PolygonShape polygon;
    b2FixtureDef def;
    if (shape.kind == ColliderShape::Kind::Circle) {
        circle.m_p = toB2Point(shape.center);
        circle.m_radius = toB2Length(shape.radius);
        def.shape = &circle;
    } else {
        b2Vec2 v[4];
        for (int i = 0; i < 4; ++i) v[i] = toB2Point(shape.vertices[static_cast<size_t>(i)]);
        polygon.Set(v, 4);
        def.shape = &polygon;
    }
    def.density = kB2Density;
    def.restitutionThreshold = toB2Length(kRestitutionThresholdUnits);
    def.friction = c.friction();
    def.restitution = c.bounciness();
    def.isSensor = c.isTrigger_;
    def.filter.categoryBits = static_cast<uint16_t>(c.seenLayer_);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = body->CreateFixture(&def);
    fixtureMade(*c.fixture_);
    c.shape_ = shape;
    if (key && c.sharedKey_ != key) {
        c.sharedKey_ = key;
        ++shared_[key].fixtures;
    }
    touch(body);
}

Rigidbody2D* Physics2DWorld::bodyOn(const GameObject& o) const {
    for (const auto& comp : o.components())
        if (auto* rb = asBody(*comp); rb && rb->physics_ == this) return rb;
    return nullptr;
}

bool Physics2DWorld::entersLater(const Collider2D& c, const Rigidbody2D* target) {
    return !target && !c.fixture_ && !c.ownBody_ && !c.wantsOwnBody_ && !c.isTrigger_;
}

bool Physics2DWorld::somethingCanMeetStatics() const {
    const bool gravity = b2_->GetGravity().LengthSquared() > 0;
    for (const Rigidbody2D* rb : bodies_) {
        const b2Body* b = rb->body_;
        // Whether or not its colliders are attached yet: they are in this refresh.
        if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
        if (b->GetLinearVelocity().LengthSquared() > 0 || b->GetAngularVelocity() != 0) return true;
        if (b->GetType() == b2_dynamicBody && gravity && b->GetGravityScale() != 0) return true;
        // A kinematic body moved by code is queried against the static colliders.
        if (std::find(touchedKinematic_.begin(), touchedKinematic_.end(), b) !=
            touchedKinematic_.end())
            return true;
    }
    return false;
}

void Physics2DWorld::refresh(Attach how) {
    // New solid static colliders enter Box2D a slice at a time while nothing could
    // touch them yet: each costs Box2D a broad-phase search on the next step, and a
    // picture brings in over a thousand at once. Everything else is attached at once,
    // and so is the rest of them as soon as a body could meet one; the fixtures of
    // torn-down bodies leave the same way. All enter in the order they were asked for
    // (a picture's pieces before the balls fired at it).
    if (dirty_.empty() && retired_.empty()) return;
    const bool everything = how == Attach::Everything || somethingCanMeetStatics();
    dropRetired(everything);
    BodyLookup lookup;
    int slice = everything ? -1 : kStaticCollidersPerRefresh;
    std::vector<Collider2D*> later;  // static: they move with no body
    while (!dirty_.empty()) {
        std::vector<Collider2D*> batch;
        batch.swap(dirty_);
        for (Collider2D* c : batch) {
            Rigidbody2D* target = targetOf(*c, lookup);
            if (slice >= 0 && entersLater(*c, target)) {
                if (slice == 0) {
                    later.push_back(c);  // stays marked dirty
                    continue;
                }
                --slice;
            }
            c->dirty_ = false;
            attach(*c, target);
        }
    }
    dirty_ = std::move(later);
}

// ---- stepping ------------------------------------------------------------------

void Physics2DWorld::takeChange(GameObject& o) {
    const bool self = o.physicsSelfMoved();
    o.physicsTookChange();
    for (auto& comp : o.components()) {
        if (comp->isDestroyed()) continue;
        if (auto* rb = asBody(*comp); rb && rb->physics_ == this) {
            b2Vec2 p = toB2Point(o.position().xy());
            float angle = o.rotation() * kDeg2Rad;
            if (!p.IsValid() || !std::isfinite(angle)) continue;
            const b2Transform& xf = rb->body_->GetTransform();
            if (xf.p.x == p.x && xf.p.y == p.y && rb->body_->GetAngle() == angle) continue;
            rb->body_->SetTransform(p, angle);
            rb->body_->SetAwake(true);
            touch(rb->body_);
            // Put somewhere by code: shown there, not on a way from where it was.
            rb->stepFrom_ = fromB2Point(p);
            rb->showing_ = false;
        } else if (auto* c = asCollider(*comp); c && c->physics_ == this) {
            int layer = Physics2D::clampLayer(o.layer());
            if (layer != c->seenLayer_) {
                c->seenLayer_ = layer;
                if (c->fixture_) {
                    setFixtureLayer(*c->fixture_, layer);
                    fixtureChanged(*c->fixture_);
                }
            }
            // Moved by itself, a static collider leaves its parent's shared body.
            if (self && c->sharedKey_ && c->fixture_) c->wantsOwnBody_ = true;
            if (c->ownBody_) placeOwnBody(*c);
            markDirty(*c);
        }
    }
}

void Physics2DWorld::syncTransforms() {
    readLayers();
    while (!changedObjects_.empty()) {
        std::vector<GameObject*> changed;
        changed.swap(changedObjects_);
        for (GameObject* o : changed) takeChange(*o);
    }
    refresh(Attach::InSlices);
}

void Physics2DWorld::readLayers() {
    if (uint64_t v = Physics2D::layerCollisionVersion(); v != layerVersion_) {
        layerVersion_ = v;
        filter_->readLayers();
        for (Collider2D* c : colliders_)
            if (c->fixture_) c->fixture_->Refilter();
        for (auto& crowd : crowds_)
            for (b2Body* b = crowd->world->GetBodyList(); b; b = b->GetNext())
                for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
}

void Physics2DWorld::step(float dt) {
    readLayers();
    refresh(Attach::InSlices);
    dropEmptyCrowds();
    followInCrowds();
    stepping_ = true;
    stats_ = {};
    stepBodies(dt);
    stats_.contacts = b2_->GetContactCount();
    for (auto& crowd : crowds_) stats_.contacts += crowd->world->GetContactCount();
    stepping_ = false;
    writeBack();
    findKinematicOverlaps();
    touchedKinematic_.clear();
    staticTouched_ = false;
    std::vector<Begin> begins;
    begins.swap(begins_);
    deliver(begins);
}

int Physics2DWorld::substeps(const b2Body& b, bool continuous, float dt) const {
    // Enough sub-steps that the body never travels further than its own smallest
    // radius in one of them, so it can never pass through a wall or a piece.
    if (!continuous || b.GetType() != b2_dynamicBody) return 1;
    float speed = b.GetLinearVelocity().Length();
    if (speed <= 0) return 1;
    float radius = 0;
    for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        float r = 0;
        if (f->GetType() == b2Shape::e_circle) {
            r = f->GetShape()->m_radius;
        } else {
            const b2AABB& box = f->GetAABB(0);
            r = 0.5f *
                std::min(box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y);
        }
        if (r > 0 && (radius == 0 || r < radius)) radius = r;
    }
    if (radius <= 0) return 1;
    return std::clamp(static_cast<int>(std::ceil(speed / radius * dt)), 1, kMaxSubsteps);
}

void Physics2DWorld::stepBodies(float dt) {
    // One sub-step count for the world: what its fastest continuous body needs. Stepping
    // groups of bodies apart at their own counts costs Box2D more than it saves, since
    // every Box2D step walks all contacts. The same pass notes where interpolated
    // bodies begin the step.
    int n = 1;
    for (Rigidbody2D* rb : bodies_) {
        const b2Body* b = rb->body_;
        if (rb->interpolate_) rb->stepFrom_ = fromB2Point(b->GetPosition());
        if (rb->continuous_ && b->GetType() == b2_dynamicBody && b->IsAwake())
            n = std::max(n, substeps(*b, true, dt));
    }
    const float h = dt / static_cast<float>(n);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        b2_->Step(h, kVelocityIterations, kPositionIterations);
        for (auto& crowd : crowds_) crowd->world->Step(h, kVelocityIterations, kPositionIterations);
        ++stats_.box2dSteps;
    }
    stats_.box2dMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Physics2DWorld::writeBack() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (body->GetType() == b2_staticBody || !body->IsAwake()) continue;
        GameObject& o = rb->gameObject();
        Vec2 p = fromB2Point(body->GetPosition());
        Vec3 cur = o.position();
        writingBack_ = &o;
        if (cur.x != p.x || cur.y != p.y) o.setPosition({p.x, p.y, cur.z});
        float degrees = body->GetAngle() * kRad2Deg;
        if (std::fabs(o.rotation() - degrees) > 1e-4f) o.setRotation(degrees);
        writingBack_ = nullptr;
        rb->placedVersion_ = o.transformVersion();
    }
}

void Physics2DWorld::placeFromPhysics(Rigidbody2D& rb, Vec2 p) {
    // In the body's plane only: the object keeps its depth, and its own placement is not
    // worked out to be read back.
    GameObject& o = rb.gameObject();
    const Vec2 local = o.parent() ? o.parent()->worldMatrix().inverse().apply(p) : p;
    writingBack_ = &o;
    o.setLocalPosition({local.x, local.y, o.localPosition().z});
    writingBack_ = nullptr;
    rb.placedVersion_ = o.transformVersion();
}

void Physics2DWorld::showBetweenSteps(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->interpolate_) continue;
        const b2Body* body = rb->body_;
        if (body->GetType() != b2_dynamicBody) continue;
        const Vec2 to = fromB2Point(body->GetPosition());
        const Vec2 from = rb->stepFrom_;
        const Vec2 p{from.x + (to.x - from.x) * alpha, from.y + (to.y - from.y) * alpha};
        // Code that moved the object since the physics placed it decides where it is.
        if (rb->gameObject().transformVersion() != rb->placedVersion_) continue;
        placeFromPhysics(*rb, p);
        rb->showing_ = true;
    }
}

void Physics2DWorld::stopShowing(Rigidbody2D& rb) {
    if (!rb.showing_ || rb.physics_ != this) return;
    rb.showing_ = false;
    if (rb.gameObject().transformVersion() != rb.placedVersion_) return;  // moved by code since
    placeFromPhysics(rb, fromB2Point(rb.body_->GetPosition()));
}

size_t Physics2DWorld::movingBodyCount() const {
    size_t n = 0;
    for (const Rigidbody2D* rb : bodies_) n += rb->body_->GetType() == b2_dynamicBody;
    return n;
}

void Physics2DWorld::endShowBetweenSteps() {
    for (Rigidbody2D* rb : bodies_)
        if (rb->showing_) stopShowing(*rb);
}

void Physics2DWorld::findKinematicOverlaps() {
    // Kinematic bodies whose overlaps may have changed: moved by their velocity or by
    // code, or with switched triggers; every kinematic body when a static collider
    // changed. Static colliders never meet each other, so only kinematic bodies query.
    std::vector<b2Body*> queried;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (b->GetType() != b2_kinematicBody) continue;
        bool moving = b->IsAwake() &&
                      (b->GetLinearVelocity().LengthSquared() > 0 || b->GetAngularVelocity() != 0);
        if (staticTouched_ || moving ||
            std::find(touchedKinematic_.begin(), touchedKinematic_.end(), b) !=
                touchedKinematic_.end())
            queried.push_back(b);
    }
    if (queried.empty()) return;
    std::unordered_set<b2Body*> queriedSet(queried.begin(), queried.end());

    std::map<PairKey, std::pair<Collider2D*, Collider2D*>> found;
    struct Query : b2QueryCallback {
        std::function<void(b2Fixture*)> onFixture;
        bool ReportFixture(b2Fixture* f) override {
            onFixture(f);
            return true;
        }
    } query;
    for (b2Body* qb : queried) {
        for (b2Fixture* fa = qb->GetFixtureList(); fa; fa = fa->GetNext()) {
            Collider2D* ca = colliderOf(fa);
            if (!ca) continue;
            query.onFixture = [&](b2Fixture* fb) {
                b2Body* ob = fb->GetBody();
                if (ob == qb || ob->GetType() == b2_dynamicBody) return;  // Box2D's own
                if (!fa->IsSensor() && !fb->IsSensor()) return;
                Collider2D* cb = colliderOf(fb);
                if (!cb || !Physics2D::layersCollide(ca->seenLayer_, cb->seenLayer_)) return;
                if (!b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, qb->GetTransform(),
                                   ob->GetTransform()))
                    return;
                PairKey key = ca->serial_ < cb->serial_ ? PairKey{ca->serial_, cb->serial_}
                                                        : PairKey{cb->serial_, ca->serial_};
                found.emplace(key,
                              ca->serial_ < cb->serial_ ? std::pair{ca, cb} : std::pair{cb, ca});
            };
            b2AABB box;
            fa->GetShape()->ComputeAABB(&box, qb->GetTransform(), 0);
            b2_->QueryAABB(&query, box);
        }
    }

    for (auto& [key, pair] : found) {
        if (!overlaps_.count(key)) {
            Begin ev;
            ev.a = Ref<Collider2D>(pair.first);
            ev.b = Ref<Collider2D>(pair.second);
            ev.trigger = true;
            begins_.push_back(std::move(ev));
        }
    }
    // Pairs of the queried bodies are replaced by what the queries found now.
    auto involvesQueried = [&](const std::pair<Collider2D*, Collider2D*>& p) {
        return (p.first->fixture_ && queriedSet.count(p.first->fixture_->GetBody())) ||
               (p.second->fixture_ && queriedSet.count(p.second->fixture_->GetBody()));
    };
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        if (involvesQueried(it->second)) {
            --it->second.first->overlaps_;
            --it->second.second->overlaps_;
            it = overlaps_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [key, pair] : found)
        if (overlaps_.emplace(key, pair).second) {
            ++pair.first->overlaps_;
            ++pair.second->overlaps_;
        }
}

// ---- crowds --------------------------------------------------------------------

std::vector<b2World*> Physics2DWorld::crowdWorlds() const {
    std::vector<b2World*> worlds;
    for (const auto& crowd : crowds_) worlds.push_back(crowd->world.get());
    return worlds;
}

bool Physics2DWorld::crowdsWith(const Rigidbody2D& rb) const {
    if (rb.bodyType_ != RigidbodyType2D::Dynamic) return false;
    auto alone = [](const GameObject& o) {
        const int layer = Physics2D::clampLayer(o.layer());
        return !Physics2D::layersCollide(layer, layer);
    };
    GameObject& o = const_cast<Rigidbody2D&>(rb).gameObject();
    if (!alone(o)) return false;
    for (Collider2D* c : o.getComponentsInChildren<Collider2D>())
        if (!alone(c->gameObject())) return false;
    return true;
}

b2World& Physics2DWorld::worldForNewBody(Rigidbody2D& rb) {
    rb.crowdable_ = false;
    if (!crowdsWith(rb)) return *b2_;
    if (mainCrowdable_ < kCrowdAfter) {
        rb.crowdable_ = true;
        ++mainCrowdable_;
        return *b2_;
    }
    Crowd* best = nullptr;
    for (auto& crowd : crowds_)
        if (crowd->members < kCrowdSize && (!best || crowd->members < best->members))
            best = crowd.get();
    if (!best) {
        auto crowd = std::make_unique<Crowd>();
        crowd->world = std::make_unique<b2World>(b2_->GetGravity());
        crowd->world->SetContactListener(listener_.get());
        crowd->world->SetContactFilter(filter_.get());
        crowd->world->SetContinuousPhysics(false);
        crowd->world->SetAllowSleeping(b2_->GetAllowSleeping());
        // Box2D keeps its lists newest first: walked backwards, the order of making.
        std::vector<const b2Body*> bodies;
        for (const b2Body* b = b2_->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() != b2_dynamicBody) bodies.push_back(b);
        for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) copyBody(*crowd, **it);
        best = crowd.get();
        crowds_.push_back(std::move(crowd));
    }
    ++best->members;
    return *best->world;
}

void Physics2DWorld::leaveCrowd(Rigidbody2D& rb) {
    if (rb.crowdable_) {
        rb.crowdable_ = false;
        --mainCrowdable_;
    } else if (Crowd* crowd = crowdOf(rb.body_->GetWorld())) {
        --crowd->members;
    }
}

Physics2DWorld::Crowd* Physics2DWorld::crowdOf(const b2World* w) {
    for (auto& crowd : crowds_)
        if (crowd->world.get() == w) return crowd.get();
    return nullptr;
}

void Physics2DWorld::dropEmptyCrowds() {
    std::erase_if(crowds_, [](const std::unique_ptr<Crowd>& crowd) { return crowd->members == 0; });
}

void Physics2DWorld::copyBody(Crowd& crowd, const b2Body& body) {
    b2BodyDef def;
    def.type = body.GetType();
    def.position = body.GetPosition();
    def.angle = body.GetAngle();
    def.linearVelocity = body.GetLinearVelocity();
    def.angularVelocity = body.GetAngularVelocity();
    def.awake = body.IsAwake();
    def.enabled = body.IsEnabled();
    def.fixedRotation = body.IsFixedRotation();
    def.gravityScale = body.GetGravityScale();
    def.userData.pointer = const_cast<b2Body&>(body).GetUserData().pointer;
    crowd.copies.emplace_back(&body, crowd.world->CreateBody(&def));
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) copyFixture(crowd, **it);
}

void Physics2DWorld::copyFixture(Crowd& crowd, const b2Fixture& f) {
    auto copy = std::find_if(crowd.copies.begin(), crowd.copies.end(),
                             [&](const auto& c) { return c.first == f.GetBody(); });
    if (copy == crowd.copies.end()) return;
    b2FixtureDef def;
    def.shape = f.GetShape();
    def.density = f.GetDensity();
    def.friction = f.GetFriction();
    def.restitution = f.GetRestitution();
    def.restitutionThreshold = f.GetRestitutionThreshold();
    def.isSensor = f.IsSensor();
    def.filter = f.GetFilterData();
    def.userData.pointer = const_cast<b2Fixture&>(f).GetUserData().pointer;
    crowd.fixtures[&f] = copy->second->CreateFixture(&def);
}

void Physics2DWorld::bodyMade(const b2Body& body) {
    if (crowds_.empty() || body.GetWorld() != b2_.get() || body.GetType() == b2_dynamicBody) return;
    for (auto& crowd : crowds_) copyBody(*crowd, body);
}

void Physics2DWorld::bodyGoing(const b2Body& body) {
    if (crowds_.empty() || body.GetWorld() != b2_.get()) return;
    for (auto& crowd : crowds_) {
        auto copy = std::find_if(crowd->copies.begin(), crowd->copies.end(),
                                 [&](const auto& c) { return c.first == &body; });
        if (copy == crowd->copies.end()) continue;
        for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
            crowd->fixtures.erase(f);
        crowd->world->DestroyBody(copy->second);
        crowd->copies.erase(copy);
    }
}

void Physics2DWorld::fixtureMade(const b2Fixture& f) {
    if (crowds_.empty() || f.GetBody()->GetWorld() != b2_.get()) return;
    for (auto& crowd : crowds_) copyFixture(*crowd, f);
}

void Physics2DWorld::fixtureGoing(const b2Fixture& f) {
    for (auto& crowd : crowds_) {
        auto it = crowd->fixtures.find(&f);
        if (it == crowd->fixtures.end()) continue;
        it->second->GetBody()->DestroyFixture(it->second);
        crowd->fixtures.erase(it);
    }
}

void Physics2DWorld::fixtureChanged(const b2Fixture& f) {
    for (auto& crowd : crowds_) {
        auto it = crowd->fixtures.find(&f);
        if (it == crowd->fixtures.end()) continue;
        b2Fixture& copy = *it->second;
        copy.GetUserData().pointer = const_cast<b2Fixture&>(f).GetUserData().pointer;
        if (copy.IsSensor() != f.IsSensor()) copy.SetSensor(f.IsSensor());
        if (copy.GetFilterData().categoryBits != f.GetFilterData().categoryBits)
            copy.SetFilterData(f.GetFilterData());
    }
}

void Physics2DWorld::followInCrowds() {
    for (auto& crowd : crowds_) {
        for (auto& [from, to] : crowd->copies) {
            if (to->IsEnabled() != from->IsEnabled()) to->SetEnabled(from->IsEnabled());
            const b2Transform& a = from->GetTransform();
            const b2Transform& b = to->GetTransform();
            if (a.p.x != b.p.x || a.p.y != b.p.y || from->GetAngle() != to->GetAngle())
                to->SetTransform(a.p, from->GetAngle());
            if (from->GetType() == b2_staticBody) continue;
            to->SetLinearVelocity(from->GetLinearVelocity());
            to->SetAngularVelocity(from->GetAngularVelocity());
            if (to->IsAwake() != from->IsAwake()) to->SetAwake(from->IsAwake());
        }
    }
}

// ---- notifications -------------------------------------------------------------

namespace {

// The objects told about a contact of `c`: its own and its body's. Callbacks may add
// or remove components, so a copy of the list is walked (raw pointers: the caller
// holds what is destroyed meanwhile).
template <typename F>
void forEachReceiver(Collider2D& c, std::vector<Component*>& scratch, F&& call) {
    GameObject* own = c.ownerOrNull();
    if (!own || own->isDestroyed()) return;
    GameObject* bodyObject = nullptr;
    if (Rigidbody2D* rb = c.attachedRigidbody()) bodyObject = rb->ownerOrNull();
    for (GameObject* o : {own, bodyObject == own ? nullptr : bodyObject}) {
        if (!o || o->isDestroyed()) continue;
        scratch.clear();
        for (auto& comp : o->components()) scratch.push_back(comp.get());
        for (Component* comp : scratch)
            if (!comp->isDestroyed()) call(*comp);
    }
}

}  // namespace

void Physics2DWorld::deliver(std::vector<Begin>& begins) {
    if (begins.empty()) return;
    World::HoldDestroyed hold(world_);
    std::vector<Component*> scratch;
    Collision2D col;  // one for every contact: its list of points keeps its room
    for (Begin& ev : begins) {
        for (int side = 0; side < 2; ++side) {
            Collider2D* self = (side == 0 ? ev.a : ev.b).get();
            Collider2D* other = (side == 0 ? ev.b : ev.a).get();
            // A collider removed by an earlier callback takes no further part.
            if (!self || !other || !self->physics_ || !other->physics_) break;
            if (ev.trigger) {
                forEachReceiver(*self, scratch, [&](Component& comp) {
                    callGuarded(comp, "onTriggerBegin", [&] { comp.onTriggerBegin(*other); });
                });
                continue;
            }
            col.collider = other;
            col.otherCollider = self;
            col.gameObject = other->ownerOrNull();
            col.rigidbody = other->attachedRigidbody();
            // Box2D's normal points from a to b; the receiver is pushed away from the other.
            col.normal = side == 0 ? -ev.normal : ev.normal;
            col.relativeVelocity =
                side == 0 ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
            col.contacts.clear();
            for (size_t i = 0; i < static_cast<size_t>(ev.pointCount); ++i)
                col.contacts.push_back({ev.points[i], col.normal, ev.separations[i]});
            forEachReceiver(*self, scratch, [&](Component& comp) {
                callGuarded(comp, "onCollisionBegin", [&] { comp.onCollisionBegin(col); });
            });
        }
    }
}

// ---- queries -------------------------------------------------------------------

std::vector<RaycastHit2D> Physics2DWorld::linecastAll(Vec2 from, Vec2 to, int layerMask,
                                                      bool hitTriggers) {
    syncTransforms();
    refresh(Attach::Everything);
    std::vector<RaycastHit2D> hits;
    std::unordered_set<const b2Fixture*> seen;
    Vec2 delta = to - from;
    float length = delta.length();
    // In a crowd, only the fixtures of its own bodies: the others are copies.
    bool inCrowd = false;
    auto accept = [&](b2Fixture* f) -> Collider2D* {
        Collider2D* c = colliderOf(f);
        if (!c || !c->isActiveAndEnabled()) return nullptr;
        if (inCrowd && c->fixture_ != f) return nullptr;
        if (f->IsSensor() && !hitTriggers) return nullptr;
        if (!layerInMask(c->seenLayer_, layerMask)) return nullptr;
        return c;
    };
    auto record = [&](Collider2D* c, Vec2 point, Vec2 normal, float fraction) {
        RaycastHit2D h;
        h.point = point;
        h.normal = normal;
        h.fraction = fraction;
        h.distance = fraction * length;
        h.collider = c;
        h.gameObject = c->ownerOrNull();
        h.rigidbody = c->attachedRigidbody();
        h.tag = c->tag();
        hits.push_back(std::move(h));
    };

    // Colliders the cast starts in: Box2D's ray casts do not see them.
    struct PointQuery : b2QueryCallback {
        std::function<bool(b2Fixture*)> onFixture;
        bool ReportFixture(b2Fixture* f) override { return onFixture(f); }
    } pointQuery;
    Vec2 back = length > 0 ? -(delta / length) : Vec2{};
    pointQuery.onFixture = [&](b2Fixture* f) {
        if (!f->TestPoint(toB2Point(from))) return true;
        if (Collider2D* c = accept(f); c && seen.insert(f).second) record(c, from, back, 0);
        return true;
    };
    b2AABB box;
    box.lowerBound = toB2Point(from - Vec2{1e-4f, 1e-4f});
    box.upperBound = toB2Point(from + Vec2{1e-4f, 1e-4f});
    struct Ray : b2RayCastCallback {
        std::function<void(b2Fixture*, const b2Vec2&, const b2Vec2&, float)> onHit;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n,
                            float fraction) override {
            onHit(f, p, n, fraction);
            return 1;  // keep going: every hit is wanted
        }
    } ray;
    ray.onHit = [&](b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) {
        if (Collider2D* c = accept(f); c && seen.insert(f).second)
            record(c, fromB2Point(p), fromB2Dir(n), fraction);
    };
    auto cast = [&](b2World& w) {
        w.QueryAABB(&pointQuery, box);
        if (length > 1e-6f) w.RayCast(&ray, toB2Point(from), toB2Point(to));
    };
    cast(*b2_);
    inCrowd = true;
    for (auto& crowd : crowds_) cast(*crowd->world);
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.fraction < b.fraction;
    });
    return hits;
}

}  // namespace engine

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Box2D times every island it solves for its profile (b2World::GetProfile()): five clock
// reads an island, and each ball is an island of its own, so a thousand balls read the
// clock tens of thousands of times a step, a sixth of the step. Its timer is replaced
// here by one that reads the clock only while profiling is asked for (the shared
// library calls its timer through the symbol table, where the program's own definition
// comes first); the steps' own time is measured around them above.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {
    Reset();
}

void b2Timer::Reset() {
    if (!engine::box2dProfiled.load(std::memory_order_relaxed)) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    m_start_sec = static_cast<unsigned long long>(now.tv_sec);
    m_start_usec = static_cast<unsigned long long>(now.tv_nsec / 1000);
}

float b2Timer::GetMilliseconds() const {
    if (!engine::box2dProfiled.load(std::memory_order_relaxed)) return 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double ms =
        (static_cast<double>(now.tv_sec) - static_cast<double>(m_start_sec)) * 1e3 +
        (static_cast<double>(now.tv_nsec / 1000) - static_cast<double>(m_start_usec)) * 1e-3;
    return static_cast<float>(ms);
}
#endif
