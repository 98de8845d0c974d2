#pragma once
// Physics2DWorld: the world's 2D physics on one Box2D world. It keeps the
// bodies of enabled rigidbodies and colliders, moves them where code put their
// objects (it is told which objects moved), steps, writes dynamic bodies back to
// their objects and then tells both objects of every contact that began.
//
// Static colliders of one parent share a static body, so a picture of thousands
// of pieces is a few dozen bodies. While no body could touch them, new solid static
// colliders enter Box2D a slice per refresh, so that a picture of thousands is not
// searched for pairs all in one step; the first awake body or line cast brings in
// the rest at once. The shared body of a picture torn down leaves the same way. The
// world is sub-stepped as far as its fastest continuous body
// needs.
//
// Box2D makes no contacts between two bodies that are not dynamic, so
// overlaps of a trigger with a kinematic body (or a trigger moved by code) are
// found here after each step.
//
// Crowds: Box2D's one broad phase finds every pair of nearby bodies, also those its
// filter then turns away, so hundreds of bodies that never meet each other (balls)
// cost it more in pairs turned away than in contacts. Past kCrowdAfter such bodies
// in the main Box2D world, the next go to further Box2D worlds (crowds) that hold
// copies of the static and kinematic bodies and their fixtures, kept as the main
// world's are; each crowd takes up to kCrowdSize of them, and one left empty goes.
// A body in a crowd meets every static and kinematic body, and the dynamic bodies
// of its own Box2D world only.

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"

class b2Body;
class b2Fixture;
class b2World;

namespace engine {

class Collider2D;
class Component;
class Rigidbody2D;
class World;

class Physics2DWorld final : public PhysicsWorld {
  public:
    // What the last step() did, for benchmarks and profiling.
    struct StepStats {
        double box2dMs = 0;  // inside the b2World::Step calls, all worlds
        int box2dSteps = 0;  // b2World::Step calls
        int contacts = 0;    // Box2D contacts after the step
    };

    explicit Physics2DWorld(World& world);
    ~Physics2DWorld() override;
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    // Makes the physics of `world`, taking in the rigidbodies and colliders that are
    // already enabled there.
    static Physics2DWorld& install(World& world);
    // The physics of `world` when it is one of these.
    static Physics2DWorld* of(const World& world);

    void syncTransforms() override;
    void step(float dt) override;
    bool objectChanged(GameObject& o) override;
    void showBetweenSteps(float alpha) override;
    void endShowBetweenSteps() override;
    size_t movingBodyCount() const override;

    std::vector<RaycastHit2D> linecastAll(Vec2 from, Vec2 to, int layerMask, bool hitTriggers);
    void setGravity(Vec2 g);
    // The Box2D world, in its metres (see Box2DUnits.h).
    b2World& box2d() { return *b2_; }
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    const StepStats& lastStep() const { return stats_; }
    // Bodies that never meet their own kind held in the main Box2D world, past which
    // the next go to crowds of kCrowdSize each.
    static constexpr size_t kCrowdAfter = 300;
    static constexpr size_t kCrowdSize = 150;
    // The crowds' Box2D worlds, oldest first (none while no crowd is needed).
    std::vector<b2World*> crowdWorlds() const;
    // Whether Box2D times the parts of its steps (b2World::GetProfile()), for every
    // world of the process; off unless asked for (see Physics2DWorld.cpp).
    static void profileBox2D(bool on);
    static bool box2DProfiled();

    // Component side.
    void add(Rigidbody2D& rb);
    void remove(Rigidbody2D& rb);
    void add(Collider2D& c);
    void remove(Collider2D& c);
    void markDirty(Collider2D& c);
    void bodySettingsChanged(Rigidbody2D& rb);
    void triggerChanged(Collider2D& c);
    // The body's object goes back where the body is, if it is shown between steps.
    void stopShowing(Rigidbody2D& rb);

  private:
    class ContactListener;
    class ContactFilter;
    struct SharedBody {
        b2Body* body = nullptr;
        int fixtures = 0;
        std::weak_ptr<const GameObject> owner;  // the key, without keeping it alive
    };
    struct Begin {
        Ref<Collider2D> a, b;
        bool trigger = false;
        // Box2D's manifold holds at most two points.
        std::array<Vec2, 2> points{};
        std::array<float, 2> separations{};
        int pointCount = 0;
        Vec2 normal;  // from a towards b
        Vec2 velocityA, velocityB;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;
    // A further Box2D world for bodies that never meet their own kind, with copies of
    // the main world's static and kinematic bodies (in the order they were made).
    struct Crowd {
        std::unique_ptr<b2World> world;
        size_t members = 0;
        std::vector<std::pair<const b2Body*, b2Body*>> copies;
        std::unordered_map<const b2Fixture*, b2Fixture*> fixtures;
    };

    // Takes a changed layer table into the contact filter and Box2D's pairs.
    void readLayers();
    enum class Attach { InSlices, Everything };
    void refresh(Attach how);
    // The last parent whose chain was searched for a body, and what it offered: kept
    // over one pass of refresh(), in which nothing can add, remove or move a body.
    struct BodyLookup {
        const GameObject* parent = nullptr;
        Rigidbody2D* body = nullptr;
    };
    // The body a collider moves with, or null for a static one.
    Rigidbody2D* targetOf(Collider2D& c, BodyLookup& lookup) const;
    void attach(Collider2D& c, Rigidbody2D* target);
    // A new solid static collider, which may enter Box2D in a later refresh.
    static bool entersLater(const Collider2D& c, const Rigidbody2D* target);
    // A body that moves in the next step (by its velocity, by gravity, or moved by code
    // if kinematic): it could touch a static collider.
    bool somethingCanMeetStatics() const;
    // The body registered here on this object itself, or null.
    Rigidbody2D* bodyOn(const GameObject& o) const;
    void destroyFixture(Collider2D& c);
    void forgetOverlaps(Collider2D& c);
    void dropSharedOfDestroyedKey(Collider2D& c);
    // Takes the fixtures of retired bodies out of Box2D: a slice, or all of them.
    void dropRetired(bool all);
    void placeOwnBody(Collider2D& c);
    b2Body* sharedBody(const GameObject& key);
    void releaseShared(Collider2D& c);
    void destroyOwnBody(Collider2D& c);
    void watch(Component& c, bool on);
    void takeChange(GameObject& o);
    void writeBack();
    // Moves a body's object without telling the physics that code moved it.
    void placeFromPhysics(Rigidbody2D& rb, Vec2 p);
    void findKinematicOverlaps();
    void deliver(std::vector<Begin>& begins);
    void touch(b2Body* body);
    int substeps(const b2Body& body, bool continuous, float dt) const;
    void stepBodies(float dt);
    void adopt(GameObject& o);

    // Crowds (all of it does nothing while there are none).
    // Whether `rb` could go to a crowd: dynamic, on a layer that never meets itself.
    bool crowdsWith(const Rigidbody2D& rb) const;
    b2World& worldForNewBody(Rigidbody2D& rb);
    void leaveCrowd(Rigidbody2D& rb);
    Crowd* crowdOf(const b2World* w);
    void dropEmptyCrowds();
    void copyBody(Crowd& crowd, const b2Body& body);
    void copyFixture(Crowd& crowd, const b2Fixture& f);
    // After `body` of the main world was made or changed its type; before it goes.
    void bodyMade(const b2Body& body);
    void bodyGoing(const b2Body& body);
    // After `f` of the main world was made; before it goes; after its sensor flag,
    // layer or owner changed.
    void fixtureMade(const b2Fixture& f);
    void fixtureGoing(const b2Fixture& f);
    void fixtureChanged(const b2Fixture& f);
    // The copies placed and moving as the main world's bodies are, before a step.
    void followInCrowds();

    World& world_;
    std::unique_ptr<b2World> b2_;
    std::unique_ptr<ContactListener> listener_;
    std::unique_ptr<ContactFilter> filter_;
    std::vector<std::unique_ptr<Crowd>> crowds_;
    // Bodies that could go to a crowd held in the main world.
    size_t mainCrowdable_ = 0;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Collider2D*> dirty_;
    std::vector<GameObject*> changedObjects_;  // moved or re-layered since the last sync
    std::unordered_map<const GameObject*, SharedBody> shared_;
    // Shared bodies whose key was destroyed, their fixtures not yet out of Box2D.
    std::vector<b2Body*> retired_;
    std::vector<Begin> begins_;
    // Trigger overlaps between bodies Box2D leaves alone, by collider serials.
    std::map<PairKey, std::pair<Collider2D*, Collider2D*>> overlaps_;
    // Kinematic bodies moved by code, or whose trigger flags changed, since the last step.
    std::vector<b2Body*> touchedKinematic_;
    // A static collider was placed, moved or switched since the last step.
    bool staticTouched_ = false;
    const GameObject* writingBack_ = nullptr;
    StepStats stats_;
    uint64_t layerVersion_ = 0;
    uint64_t nextSerial_ = 0;
    bool stepping_ = false;
};

}  // namespace engine
