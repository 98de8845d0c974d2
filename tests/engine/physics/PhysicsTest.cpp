// 2D physics on the scene: bounces, contact notifications, trigger overlaps
// between non-dynamic bodies, layer filtering, swept collision, line casts and
// colliders that follow their objects.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Reflection.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// Records what one object hears about contacts, for a test to read after stepping. Tags are copied
// as strings when the event arrives, so they still compare well after the other object is
// destroyed, while a stored Collision2D points at objects and is read only while these live.
class ContactProbe : public Component {
  public:
    void onCollisionBegin(const Collision2D& c) override {
        collisions.push_back(c);
        otherTags.push_back(c.tag());
    }
    void onTriggerBegin(Collider2D& other) override { triggers.push_back(other.tag()); }

    std::vector<Collision2D> collisions;
    std::vector<std::string> otherTags;
    std::vector<std::string> triggers;
};

// Gives each test its own World with physics installed and no Engine around it, so nothing
// advances until steps() is called. The helpers place objects in world coordinates, and speeds are
// easiest to think of per step: 5 units/s is 0.1 a step.
class PhysicsTest : public ::testing::Test {
  protected:
    // The static Physics2D calls take no world, so the current one has to be set before a test
    // casts or sets gravity. The layer table is static as well and is reset here and in TearDown,
    // or a pair ignored by one test would stay ignored in the next. The material has no friction
    // and full bounce, so a bounce costs no speed.
    void SetUp() override {
        World::setCurrent(&world);
        Physics2D::resetLayerCollisions();
        physics = &Physics2DWorld::install(world);
        bouncy->friction = 0;
        bouncy->bounciness = 1;
    }
    // Runs before the fixture's members are destroyed, so the current-world pointer is cleared
    // while the world it points to still exists.
    void TearDown() override {
        Physics2D::resetLayerCollisions();
        World::setCurrent(nullptr);
    }

    // Plays n fixed steps of 0.02 s by hand; 50 of them make one second. syncTransforms() must
    // come before step(), so that objects moved by test code or by onFixedUpdate are simulated
    // from their new places. Destroyed objects are flushed last, once the step no longer needs
    // them.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.runStarts();
            world.runFixedUpdate();
            physics->syncTransforms();
            physics->step(0.02f);
            world.flushDestroyed();
        }
    }

    // Makes a dynamic ball that flies straight, because gravity is off, and that is swept in
    // sub-steps, because it is continuous. Tests that need gravity or whole steps change these
    // settings afterwards. Only the ball carries the bouncy material; walls and pieces keep the
    // default one unless a test sets it.
    GameObject* ball(Vec2 at, Vec2 velocity, float radius = 0.08f) {
        GameObject* o = world.createObject("Ball");
        o->setTag("Ball");
        o->setPosition(at);
        auto* rb = o->addComponent<Rigidbody2D>();
        rb->setGravityScale(0);
        rb->setContinuous(true);
        auto* c = o->addComponent<CircleCollider2D>();
        c->setRadius(radius);
        c->setSharedMaterial(bouncy);
        rb->setVelocity(velocity);
        return o;
    }
    // Has no Rigidbody2D, so it is a static collider until a test adds one. The position is set
    // after the parent, so it is a place in the world and not relative to the parent.
    GameObject* box(const std::string& tag, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = world.createObject(tag, parent);
        o->setTag(tag);
        o->setPosition(at);
        o->addComponent<BoxCollider2D>()->setSize(size);
        return o;
    }
    // A static circle. Its tag is "Shape" although the object is called "Piece", and the tests
    // compare the tag.
    GameObject* piece(Vec2 at, float radius) {
        GameObject* o = world.createObject("Piece");
        o->setTag("Shape");
        o->setPosition(at);
        o->addComponent<CircleCollider2D>()->setRadius(radius);
        return o;
    }

    World world;
    // Borrowed from install() and never deleted here.
    Physics2DWorld* physics = nullptr;
    std::shared_ptr<PhysicsMaterial2D> bouncy = std::make_shared<PhysicsMaterial2D>();
};

TEST_F(PhysicsTest, BallBouncesOffAWallAndKeepsItsSpeed) {
    box("Wall", {1, 0}, {0.1f, 4});
    GameObject* b = ball({0, 0}, {5, 0});
    auto* rb = b->getComponent<Rigidbody2D>();
    // The wall's face is at x = 0.95, so a ball of radius 0.08 touches it with its centre at 0.87.
    // 25 steps cover 2.5 units: 0.87 to the wall and about 1.63 back.
    steps(25);
    EXPECT_LT(rb->velocity().x, 0) << "the ball turned back at the wall";
    EXPECT_NEAR(rb->velocity().length(), 5, 0.05f);
    EXPECT_LT(b->position().x, 1 - 0.05f - 0.08f + 0.01f);
    EXPECT_FLOAT_EQ(b->position().x, rb->position().x)
        << "the body's place is written back to the object";
    steps(25);
    EXPECT_LT(b->position().x, 0) << "still moving after the bounce";
}

// One contact has to be told once to three listeners: the piece, the ball's collider object and
// the parent that holds the body. The parent has no collider of its own, so its event can only
// come through the body its child belongs to.
TEST_F(PhysicsTest, CollisionReachesEveryComponentOfBothSidesOnce) {
    GameObject* p = piece({1, 0}, 0.1f);
    auto* pieceProbe = p->addComponent<ContactProbe>();
    // The ball's collider sits on a child; its body's object hears of the contact too.
    GameObject* b = world.createObject("Ball");
    b->setTag("Ball");
    auto* rb = b->addComponent<Rigidbody2D>();
    rb->setGravityScale(0);
    auto* bodyProbe = b->addComponent<ContactProbe>();
    GameObject* shape = world.createObject("Shape", b);
    shape->setTag("Ball");
    auto* col = shape->addComponent<CircleCollider2D>();
    col->setRadius(0.08f);
    col->setSharedMaterial(bouncy);
    auto* shapeProbe = shape->addComponent<ContactProbe>();
    rb->setVelocity({6, 0});
    steps(60);

    ASSERT_EQ(pieceProbe->collisions.size(), 1u);
    ASSERT_EQ(bodyProbe->collisions.size(), 1u);
    ASSERT_EQ(shapeProbe->collisions.size(), 1u);
    EXPECT_EQ(col->attachedRigidbody(), rb);

    const Collision2D& seenByBall = shapeProbe->collisions[0];
    EXPECT_EQ(seenByBall.tag(), "Shape");
    EXPECT_EQ(seenByBall.gameObject, p);
    // The names are from the listener's side: gameObject is what was hit, while otherCollider is
    // the listener's own collider.
    EXPECT_EQ(seenByBall.otherCollider, col);
    EXPECT_NEAR(seenByBall.normal.x, -1, 1e-3f) << "pushes the ball back from the piece";
    ASSERT_FALSE(seenByBall.contacts.empty());
    EXPECT_NEAR(seenByBall.contacts[0].point.x, 0.9f, 0.02f);
    // The other side's velocity minus the listener's: 0 - 6 = -6. It is the speed of the approach,
    // since after the bounce the same difference would be positive.
    EXPECT_NEAR(seenByBall.relativeVelocity.x, -6, 0.1f);

    const Collision2D& seenByPiece = pieceProbe->collisions[0];
    EXPECT_EQ(seenByPiece.tag(), "Ball");
    EXPECT_EQ(seenByPiece.rigidbody, rb);
    // The same contact seen from the piece has its normal turned round, so for each listener it
    // points away from the other side.
    EXPECT_NEAR(seenByPiece.normal.x, 1, 1e-3f);
    EXPECT_TRUE(bodyProbe->triggers.empty());
}

// Box2D works at its own length scale; everything read back here is in engine units,
// against values worked out by hand from the step (0.02 s, semi-implicit Euler).
TEST_F(PhysicsTest, MotionBouncesAndCastsReadInEngineUnits) {
    // Gravity of 10 keeps the hand calculation round: each step adds 0.2 to the downward speed.
    Physics2D::setGravity({0, -10});
    struct RestoreGravity {
        // A destructor puts gravity back even when an ASSERT_ macro leaves the test early.
        ~RestoreGravity() { Physics2D::setGravity({0, -9.81f}); }
    } restore;

    // Thrown sideways under gravity, one whole step at a time: after 10 steps
    // v = (3, -10 * 0.2) and y = -10 * 0.02^2 * (1 + 2 + ... + 10).
    GameObject* thrown = ball({0, 5}, {3, 0}, 0.1f);
    auto* thrownBody = thrown->getComponent<Rigidbody2D>();
    // The expected height is a sum over whole steps. Splitting a step would change that sum,
    // because semi-implicit Euler moves the body with the speed it has at the end of each part.
    thrownBody->setContinuous(false);
    thrownBody->setGravityScale(1);
    steps(10);
    EXPECT_NEAR(thrownBody->velocity().x, 3, 1e-4f);
    EXPECT_NEAR(thrownBody->velocity().y, -2, 1e-4f);
    EXPECT_NEAR(thrown->position().x, 0.6f, 1e-4f);
    EXPECT_NEAR(thrown->position().y, 5 - 0.22f, 1e-4f);
    // Taken out of the simulation and back, the body keeps its velocity.
    thrownBody->setEnabled(false);
    EXPECT_NEAR(thrownBody->velocity().y, -2, 1e-4f);
    thrownBody->setEnabled(true);
    // One more step takes the speed from -2 to -2.2 and moves the body by -2.2 * 0.02 = -0.044.
    // Had it lost its velocity while disabled, it would read -0.2 here.
    steps(1);
    EXPECT_NEAR(thrownBody->velocity().y, -2.2f, 1e-4f);
    EXPECT_NEAR(thrown->position().x, 0.66f, 1e-4f);
    EXPECT_NEAR(thrown->position().y, 5 - 0.22f - 0.044f, 1e-4f);
    world.destroyImmediate(thrown);
    Physics2D::setGravity({0, 0});

    // A ball of radius 0.1 from x = 0.02 at 5 units/s, 0.1 a step, towards a round piece
    // whose surface is at x = 1: after 9 steps its front is at 1.02, and the contact
    // begins there, 0.02 deep, halfway between the two surfaces.
    GameObject* p = piece({1.2f, 0}, 0.2f);
    p->getComponent<CircleCollider2D>()->setSharedMaterial(bouncy);
    GameObject* b = ball({0.02f, 0}, {5, 0}, 0.1f);
    auto* rb = b->getComponent<Rigidbody2D>();
    auto* probe = b->addComponent<ContactProbe>();
    steps(9);
    EXPECT_TRUE(probe->collisions.empty());
    EXPECT_NEAR(rb->position().x, 0.92f, 1e-4f);
    // Step 9 ends with the surfaces overlapping, yet the probe is still empty: Box2D looks for
    // touching shapes at the start of a step, before it moves bodies. So step 10 reports the
    // overlap that step 9 left behind and turns the ball round.
    steps(1);
    EXPECT_EQ(physics->lastStep().box2dSteps, 1) << "0.1 a step is within the ball's radius";
    ASSERT_EQ(probe->collisions.size(), 1u);
    const Collision2D& hit = probe->collisions[0];
    ASSERT_EQ(hit.contacts.size(), 1u);
    EXPECT_NEAR(hit.contacts[0].point.x, 1.01f, 1e-4f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0, 1e-4f);
    EXPECT_NEAR(hit.contacts[0].separation, -0.02f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 0, 1e-5f);
    EXPECT_NEAR(hit.relativeVelocity.x, -5, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, -5, 0.01f) << "bounced back at full speed";
    EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);

    // Below 1 unit/s a contact does not bounce, however bouncy the material.
    rb->setVelocity({0.8f, 0});
    b->setPosition({0.85f, 0});
    // At 0.016 a step the ball needs a little over 3 steps from 0.85 to the touching point at 0.9,
    // which leaves the rest of the 10 to show that it stays there.
    steps(10);
    EXPECT_NEAR(rb->velocity().x, 0, 0.01f) << "a slow touch stops the ball";
    EXPECT_NEAR(b->position().x, 0.9f, 0.01f) << "resting against the piece";

    // Sub-steps follow the speed over the radius in engine terms: 15 units/s with a
    // radius of 0.09 is 3.3 radii a step, so 4 sub-steps.
    world.destroyImmediate(b);
    ball({-3, 0}, {0, 15}, 0.09f);
    steps(1);
    EXPECT_EQ(physics->lastStep().box2dSteps, 4);

    // A cast along the x axis meets the piece's surface at x = 1.
    auto hits = Physics2D::linecastAll({0, 0}, {2, 0}, Physics2D::kAllLayers, false);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, 1, 1e-4f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-5f);
    EXPECT_NEAR(hits[0].distance, 1, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 0.5f, 1e-5f);
}

// A gate falling onto the launcher: both are non-dynamic, one is a trigger.
enum class GateKind { KinematicMovedByCode, KinematicWithVelocity, ColliderMovedByCode };

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// enum. Without it, failures would show a bare value in place of the name.
void PrintTo(GateKind k, std::ostream* os) {
    switch (k) {
        case GateKind::KinematicMovedByCode:
            *os << "KinematicMovedByCode";
            break;
        case GateKind::KinematicWithVelocity:
            *os << "KinematicWithVelocity";
            break;
        case GateKind::ColliderMovedByCode:
            *os << "ColliderMovedByCode";
            break;
    }
}

class KinematicTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<GateKind> {};

// Box2D makes contacts only where at least one body is dynamic, so it reports nothing for this
// pair by itself. The events must arrive whether the gate is a body moved by code, a body with a
// velocity or a bare collider with no body at all.
TEST_P(KinematicTriggerTest, FallingGateReachesTheLauncherOnce) {
    GameObject* paddle = box("Paddle", {0, 0}, {1, 0.2f});
    paddle->addComponent<Rigidbody2D>()->setIsKinematic(true);
    auto* paddleProbe = paddle->addComponent<ContactProbe>();

    GameObject* gate = world.createObject("Gate");
    gate->setTag("Barrier");
    gate->setPosition({0.2f, 1});
    auto* c = gate->addComponent<CircleCollider2D>();
    c->setRadius(0.15f);
    c->setIsTrigger(true);
    auto* gateProbe = gate->addComponent<ContactProbe>();
    Rigidbody2D* rb = nullptr;
    if (GetParam() != GateKind::ColliderMovedByCode) {
        rb = gate->addComponent<Rigidbody2D>();
        rb->setIsKinematic(true);
        if (GetParam() == GateKind::KinematicWithVelocity) rb->setVelocity({0, -2});
    }
    // Both ways of moving give 0.04 a step, as 2 units/s * 0.02 s = 0.04, so 60 steps take the
    // gate from y = 1 to -1.4. It overlaps the paddle from about y = 0.25 to -0.25, some 12 steps
    // in a row, and that long overlap must still count as one event.
    for (int i = 0; i < 60; ++i) {
        if (GetParam() != GateKind::KinematicWithVelocity) gate->translate({0, -0.04f, 0});
        steps(1);
    }
    EXPECT_LT(gate->position().y, -1) << "the gate fell through the launcher";
    // Comparing whole lists checks the tag and the count together: a second event would make the
    // list longer.
    EXPECT_EQ(paddleProbe->triggers, std::vector<std::string>{"Barrier"});
    EXPECT_EQ(gateProbe->triggers, std::vector<std::string>{"Paddle"});
    EXPECT_TRUE(paddleProbe->collisions.empty());
}

INSTANTIATE_TEST_SUITE_P(Gates, KinematicTriggerTest,
                         ::testing::Values(GateKind::KinematicMovedByCode,
                                           GateKind::KinematicWithVelocity,
                                           GateKind::ColliderMovedByCode));

// Here neither side has a Rigidbody2D, which is what sets this pair apart from the gate and the
// paddle, where one side is enough to raise events.
TEST_F(PhysicsTest, CollidersWithoutBodiesNeverMeetEvenWhenMovedTogether) {
    // Revealed pieces turn into triggers beside solid ones; moving the whole
    // picture must not make them "enter" each other.
    GameObject* picture = world.createObject("Picture");
    GameObject* a = world.createObject("a", picture);
    GameObject* b = world.createObject("b", picture);
    b->setLocalPosition({0.1f, 0, 0});
    // With centres 0.1 apart and radii of 0.1 the two circles overlap all the time, so if such a
    // pair were ever matched, the probe would hear of it.
    for (GameObject* o : {a, b}) o->addComponent<CircleCollider2D>()->setRadius(0.1f);
    auto* probe = a->addComponent<ContactProbe>();
    // Lets both circles enter the physics as solid colliders first, so the change to a trigger
    // happens to one that is already in use.
    steps(1);
    a->getComponent<CircleCollider2D>()->setIsTrigger(true);
    for (int i = 0; i < 10; ++i) {
        picture->translate({0.05f, 0, 0});
        steps(1);
    }
    EXPECT_TRUE(probe->triggers.empty());
}

TEST_F(PhysicsTest, TriggerRestingOnTheLauncherBeginsAgainOnlyAfterLeaving) {
    GameObject* paddle = box("Paddle", {0, 0}, {1, 0.2f});
    paddle->addComponent<Rigidbody2D>()->setIsKinematic(true);
    auto* probe = paddle->addComponent<ContactProbe>();
    GameObject* gate = box("Barrier", {0, 0.5f}, {0.2f, 0.2f});
    gate->getComponent<BoxCollider2D>()->setIsTrigger(true);
    gate->addComponent<Rigidbody2D>()->setIsKinematic(true);

    // The paddle's top is at y = 0.1 and the gate now reaches down to 0, so they overlap by 0.1
    // without moving. Ten steps of this must give one event, not ten.
    gate->setPosition({0, 0.1f});  // overlaps and stays
    steps(10);
    EXPECT_EQ(probe->triggers.size(), 1u);
    gate->setPosition({0, 2});
    // The steps spent apart are what ends the overlap. If the gate went up and back with no step
    // in between, the next step would find it overlapping just as before, and no second event
    // would be due.
    steps(2);
    gate->setPosition({0, 0});
    steps(2);
    EXPECT_EQ(probe->triggers.size(), 2u);
}

TEST_F(PhysicsTest, BallsOnTheBallLayerPassThroughEachOther) {
    constexpr int kBallLayer = 8;
    Physics2D::ignoreLayerCollision(kBallLayer, kBallLayer, true);
    GameObject* a = ball({-1, 0}, {5, 0});
    GameObject* b = ball({1, 0}, {-5, 0});
    // The layer changes after the collider was added, so filtering has to follow the object's
    // present layer and not the one it had at creation. The same holds when b goes back to layer 0
    // below.
    a->setLayer(kBallLayer);
    b->setLayer(kBallLayer);
    auto* probe = a->addComponent<ContactProbe>();
    // 30 steps at 0.1 take the balls 3 units, from -1 to 2 and from 1 to -2, straight through each
    // other.
    steps(30);
    EXPECT_TRUE(probe->collisions.empty());
    EXPECT_GT(a->position().x, 1) << "passed the other ball";

    // Off the ball layer they meet again.
    b->setLayer(0);
    a->getComponent<Rigidbody2D>()->setVelocity({-5, 0});
    b->getComponent<Rigidbody2D>()->setVelocity({});
    // b now stands near x = -2 while a returns from x = 2. They touch when a is at about -1.84,
    // after 39 steps, so 60 are enough.
    steps(60);
    EXPECT_EQ(probe->collisions.size(), 1u);
}

struct TunnelCase {
    // Also used as the test's name, so it must be unique in the list and made of letters and
    // digits.
    const char* name;
    // The direction of flight, measured from the x axis: 90 flies straight up at the level wall
    // and 25 meets it at a shallow angle.
    float angleDegrees;
    bool circlePiece;
    // From the ball's start to the obstacle along its path. 1.537 ends a step just
    // inside reach of a 0.02 wall; 1.65 ends one step 0.15 before it and the next 0.15
    // past it, so only sub-steps see the ball touch it.
    float distance;
    bool continuous;
};

// What ctest and failure messages show for a case.
void PrintTo(const TunnelCase& c, std::ostream* os) {
    *os << c.name;
}

class TunnellingTest : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

// At 15 units/s the ball moves 0.3 a whole step, while it touches the wall within 0.09 of its
// middle line and the piece within 0.11 of its centre. Whole steps that end 0.15 on either side
// therefore never touch, which is what the straddled cases rely on.
TEST_P(TunnellingTest, FastSmallBallPassesAThinObstacleOnlyWhenNotContinuous) {
    const TunnelCase& tc = GetParam();
    if (tc.circlePiece)
        piece({0, 1.5f}, 0.03f)->getComponent<CircleCollider2D>()->setRadius(0.03f);
    else
        box("Wall", {0, 1.5f}, {6, 0.02f});
    float a = tc.angleDegrees * kDeg2Rad;
    Vec2 dir{std::cos(a), std::sin(a)};
    // Counts back from the obstacle's centre along the flight, so the path goes through (0, 1.5)
    // at any angle. At 90 degrees and a distance of 1.65 the ball starts at (0, -0.15).
    Vec2 start = Vec2{0, 1.5f} - dir * tc.distance;
    GameObject* b = ball(start, dir * 15);
    b->getComponent<Rigidbody2D>()->setContinuous(tc.continuous);
    auto* probe = b->addComponent<ContactProbe>();
    steps(20);
    if (tc.continuous) {
        EXPECT_EQ(probe->collisions.size(), 1u);
        EXPECT_LT(b->position().y, 1.5f);
    } else {
        EXPECT_TRUE(probe->collisions.empty())
            << "a body that is not continuous moves in whole steps";
        // Untouched, it covers 20 * 0.3 = 6 units and ends far above the wall.
        EXPECT_GT(b->position().y, 1.5f);
    }
}

// The last case is the wall straddled by whole steps again, with continuous off. It shows that
// this distance really does miss the wall, so the continuous case passes because of the sub-steps
// and not by a lucky start.
INSTANTIATE_TEST_SUITE_P(
    Angles, TunnellingTest,
    ::testing::Values(TunnelCase{"WallHeadOn", 90, false, 1.537f, true},
                      TunnelCase{"WallSteep", 60, false, 1.537f, true},
                      TunnelCase{"WallShallow", 25, false, 1.537f, true},
                      TunnelCase{"PieceHeadOn", 90, true, 1.537f, true},
                      TunnelCase{"WallStraddledByWholeSteps", 90, false, 1.65f, true},
                      TunnelCase{"PieceStraddledByWholeSteps", 90, true, 1.65f, true},
                      TunnelCase{"NotContinuousPassesTheWall", 90, false, 1.65f, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, SwitchingToTriggerTurnsCollisionsIntoTriggerEvents) {
    GameObject* p = piece({1, 0}, 0.1f);
    auto* pieceProbe = p->addComponent<ContactProbe>();
    GameObject* b = ball({0, 0}, {5, 0});
    auto* ballProbe = b->addComponent<ContactProbe>();
    // The ball touches the piece at x = 0.82 and 20 steps cover 2 units, so it is back near x =
    // -0.36 when the piece becomes a trigger. The change is made while the two are apart.
    steps(20);
    ASSERT_EQ(ballProbe->collisions.size(), 1u);
    EXPECT_LT(b->getComponent<Rigidbody2D>()->velocity().x, 0);

    p->getComponent<CircleCollider2D>()->setIsTrigger(true);
    b->getComponent<Rigidbody2D>()->setVelocity({5, 0});
    steps(40);
    // The count is still the one from the first bounce: the second meeting adds to the triggers
    // only.
    EXPECT_EQ(ballProbe->collisions.size(), 1u);
    EXPECT_EQ(ballProbe->triggers, std::vector<std::string>{"Shape"});
    EXPECT_EQ(pieceProbe->triggers, std::vector<std::string>{"Ball"});
    EXPECT_GT(b->position().x, 1.2f) << "the ball passes through a trigger";
}

TEST_F(PhysicsTest, LinecastReportsEveryHitNearestFirst) {
    // The obstacles are made in the order 3, 1, 2 along the line, so hits returned in the order of
    // creation would fail the checks below.
    box("Wall", {3, 0}, {0.2f, 2});
    piece({1, 0}, 0.25f);
    GameObject* trig = box("Zone", {2, 0}, {0.2f, 2});
    trig->getComponent<BoxCollider2D>()->setIsTrigger(true);
    box("Aside", {2, 5}, {1, 1});

    // No step has run yet, so the cast itself has to take in colliders added since. Left at its
    // defaults it also reports triggers, which is why "Zone" is among the hits.
    auto hits = Physics2D::linecastAll({0, 0}, {4, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].tag, "Shape");
    EXPECT_EQ(hits[1].tag, "Zone");
    EXPECT_EQ(hits[2].tag, "Wall");
    EXPECT_NEAR(hits[0].point.x, 0.75f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-3f);
    EXPECT_NEAR(hits[0].fraction, 0.75f / 4, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 2.9f, 0.02f);
    EXPECT_EQ(hits[2].gameObject->name(), "Wall");
    EXPECT_EQ(hits[2].collider, hits[2].gameObject->getComponent<BoxCollider2D>());

    // The last argument leaves triggers out, so the wall moves up to second place.
    auto solid = Physics2D::linecastAll({0, 0}, {4, 0}, Physics2D::kAllLayers, false);
    ASSERT_EQ(solid.size(), 2u);
    EXPECT_EQ(solid[1].tag, "Wall");

    // Starting inside a collider reports it at once.
    auto inside = Physics2D::linecastAll({1, 0}, {4, 0});
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(inside[0].tag, "Shape");
    EXPECT_FLOAT_EQ(inside[0].fraction, 0);

    EXPECT_EQ(Physics2D::linecastAll({1, 0}, {1, 0}).size(), 1u)
        << "a cast of no length still sees what it starts in";
    EXPECT_TRUE(Physics2D::linecastAll({0, -3}, {4, -3}).empty());
}

// Checks each change with a cast right after it and never runs a step, so a cast must see the
// objects as they are now, not as the last step left them.
TEST_F(PhysicsTest, CollidersFollowTheirObjects) {
    GameObject* field = world.createObject("Field");
    GameObject* p = piece({0, 0}, 0.5f);
    p->setParent(field);
    auto hitAt = [](float x) { return !Physics2D::linecastAll({x, -2}, {x, 2}).empty(); };
    EXPECT_TRUE(hitAt(0));

    field->setPosition({3, 0});  // a static collider under a moved parent
    EXPECT_FALSE(hitAt(0));
    EXPECT_TRUE(hitAt(3));

    // The larger scale, 3, makes the radius 0.5 * 3 = 1.5 around x = 3. The circle then reaches
    // 4.5, which 4.4 can only hit if the scale counts.
    field->setLocalScale({3, 1, 1});  // radius grows by the larger scale
    EXPECT_TRUE(hitAt(4.4f));

    p->setActive(false);
    EXPECT_FALSE(hitAt(3));
    p->setActive(true);
    EXPECT_TRUE(hitAt(3));

    auto* col = p->getComponent<CircleCollider2D>();
    col->setEnabled(false);
    EXPECT_FALSE(hitAt(3));
    // Switched on again first, so the miss that follows comes from the removal and not from the
    // collider being off.
    col->setEnabled(true);
    world.destroyImmediate(col);
    EXPECT_FALSE(hitAt(3));
}

TEST_F(PhysicsTest, StaticCollidersOfOneParentShareABodyUntilOneIsMovedAlone) {
    GameObject* picture = world.createObject("Picture");
    picture->setPosition({1, 0});
    std::vector<GameObject*> pieces;
    // A grid of 8 columns and 5 rows, 0.3 apart with radii of 0.1. The gaps matter: a cast at one
    // piece's place cannot be answered by its neighbour.
    for (int i = 0; i < 40; ++i) {
        GameObject* p = world.createObject("p", picture);
        p->setLocalPosition(
            {0.3f * static_cast<float>(i % 8), 0.3f * static_cast<float>(i / 8), 0});
        p->setTag("Shape");
        p->addComponent<CircleCollider2D>()->setRadius(0.1f);
        pieces.push_back(p);
    }
    steps(1);
    EXPECT_EQ(physics->box2d().GetBodyCount(), 1);
    // A point test made from a cast 0.001 long: it starts inside the piece and so counts as a hit.
    // Checking the tag keeps other colliders from answering.
    auto hitAt = [](Vec2 at) {
        for (const RaycastHit2D& h : Physics2D::linecastAll(at, at + Vec2{0.001f, 0}))
            if (h.tag == "Shape") return true;
        return false;
    };
    // Piece 9, in column 1 and row 1, with the picture standing at x = 1: (1 + 0.3, 0.3).
    EXPECT_TRUE(hitAt({1.3f, 0.3f}));

    picture->translate({0, 2, 0});  // the shared body moves with its parent
    EXPECT_TRUE(hitAt({1.3f, 2.3f}));
    EXPECT_FALSE(hitAt({1.3f, 0.3f}));
    EXPECT_EQ(physics->box2d().GetBodyCount(), 1);

    // The piece is still a child of the picture. Only its place relative to its neighbours has
    // changed, and that is enough to make it leave the shared body.
    pieces[0]->setPosition({-2, -2});  // moved alone: a body of its own
    EXPECT_TRUE(hitAt({-2, -2}));
    EXPECT_EQ(physics->box2d().GetBodyCount(), 2);
    GameObject* b = ball({-2, -3}, {0, 5});
    auto* probe = b->addComponent<ContactProbe>();
    steps(20);
    EXPECT_EQ(probe->otherTags, std::vector<std::string>{"Shape"});

    world.destroyImmediate(picture);
    steps(1);  // with the ball in flight, the picture's body leaves at the next step
    EXPECT_EQ(physics->box2d().GetBodyCount(), 1) << "only the ball is left";
}

// A picture of many pieces enters Box2D over several steps while nothing could touch
// it; whatever could meet a piece finds every piece there.
class ManyPiecesTest : public PhysicsTest {
  protected:
    // Must stay larger than what the physics takes in or lets go in one idle step, or the tests
    // that look for a half-finished picture would find it complete.
    static constexpr int kPieces = 1200;

    // A row of pieces along y = 0 from x = 0, 0.05 apart; the last one at x = 59.95.
    GameObject* picture() {
        GameObject* root = world.createObject("Picture");
        for (int i = 0; i < kPieces; ++i) {
            GameObject* p = world.createObject("p", root);
            p->setLocalPosition({0.05f * static_cast<float>(i), 0, 0});
            p->setTag("Shape");
            p->addComponent<CircleCollider2D>()->setRadius(0.02f);
        }
        return root;
    }
    // Walks Box2D's own lists and so only looks. hitsAPiece() casts, which brings every waiting
    // piece in, so a count taken after it cannot show how many were still waiting.
    int fixturesInBox2D() {
        int n = 0;
        for (b2Body* b = physics->box2d().GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }
    static bool hitsAPiece(Vec2 at) {
        for (const RaycastHit2D& h : Physics2D::linecastAll(at, at + Vec2{0.001f, 0}))
            if (h.tag == "Shape") return true;
        return false;
    }
    static constexpr float kLastX = 0.05f * (kPieces - 1);
};

TEST_F(ManyPiecesTest, EnterOverSeveralStepsWhileNothingMoves) {
    picture();
    steps(1);
    const int first = fixturesInBox2D();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, kPieces) << "a slice at a time";
    steps(20);
    EXPECT_EQ(fixturesInBox2D(), kPieces);
}

TEST_F(ManyPiecesTest, ALineCastFindsTheLastPieceAtOnce) {
    picture();
    steps(1);
    EXPECT_TRUE(hitsAPiece({kLastX, 0}));
    // The full count shows that the cast brought in all the pieces, not just those near the line.
    EXPECT_EQ(fixturesInBox2D(), kPieces);
}

TEST_F(ManyPiecesTest, AWaitingPieceMovedOrRemovedEntersWhereItIsOrNotAtAll) {
    GameObject* root = picture();
    steps(1);
    // A reference to the live child list, so it shrinks with the removal below. The last piece is
    // moved first, while back() still means the one at kLastX.
    auto& pieces = root->children();
    pieces.back()->setLocalPosition({kLastX, 3, 0});
    world.destroyImmediate(pieces[pieces.size() - 2].get());
    steps(1);
    EXPECT_TRUE(hitsAPiece({kLastX, 3}));
    // Pieces are 0.05 apart with a radius of 0.02, which leaves a gap of 0.01 between them. A miss
    // here is therefore real: no neighbour reaches this place.
    EXPECT_FALSE(hitsAPiece({kLastX, 0}));
    EXPECT_FALSE(hitsAPiece({kLastX - 0.05f, 0}));
    EXPECT_EQ(fixturesInBox2D(), kPieces - 1);
}

TEST_F(ManyPiecesTest, ATornDownPictureMeetsNothingAndLeavesOverSeveralSteps) {
    GameObject* root = picture();
    steps(20);
    world.destroyImmediate(root);
    steps(1);
    const int left = fixturesInBox2D();
    EXPECT_GT(left, 0) << "a slice at a time while nothing moves";
    EXPECT_LT(left, kPieces);
    // The ball starts 0.3 above the row and would touch a leftover piece after 0.2, within two
    // steps of 0.12. Whatever remains has to be gone before its first step.
    GameObject* b = ball({kLastX, 0.3f}, {0, -6});
    auto* probe = b->addComponent<ContactProbe>();
    steps(1);
    EXPECT_EQ(physics->box2d().GetBodyCount(), 1) << "all gone once a body moves";
    steps(10);
    EXPECT_TRUE(probe->collisions.empty()) << "the ball flew through where the picture was";
}

// Bodies that could reach the picture in the next step, each beside its last piece.
enum class Mover { Flying, FallingUnderGravity, KinematicMovedByCode };

void PrintTo(Mover m, std::ostream* os) {
    *os << (m == Mover::Flying                ? "Flying"
            : m == Mover::FallingUnderGravity ? "FallingUnderGravity"
                                              : "KinematicMovedByCode");
}

class ManyPiecesMoverTest : public ManyPiecesTest, public ::testing::WithParamInterface<Mover> {};

TEST_P(ManyPiecesMoverTest, AMovingBodyBringsInEveryPieceBeforeItSteps) {
    GameObject* b = nullptr;
    switch (GetParam()) {
        case Mover::Flying:
            b = ball({kLastX, 0.2f}, {0, -5});
            break;
        case Mover::FallingUnderGravity:
            // ball() switches gravity off for its body, so the world's gravity is set and the
            // scale goes back to 1. The body is given no velocity, so its motion comes from
            // gravity alone.
            physics->setGravity({0, -9.81f});
            b = ball({kLastX, 0.2f}, {0, 0});
            b->getComponent<Rigidbody2D>()->setGravityScale(1);
            break;
        case Mover::KinematicMovedByCode:
            // Waits 2 units away without a velocity, so the only sign of motion is the
            // setPosition() made once the picture exists.
            b = ball({kLastX + 2, 0}, {0, 0});
            b->getComponent<Rigidbody2D>()->setIsKinematic(true);
            b->getComponent<CircleCollider2D>()->setIsTrigger(true);
            break;
    }
    steps(30);  // long enough for a body at rest to fall asleep
    picture();
    if (GetParam() == Mover::KinematicMovedByCode) b->setPosition({kLastX, 0});
    steps(1);
    // The one extra fixture is the moving body's own circle.
    EXPECT_EQ(fixturesInBox2D(), kPieces + 1);
}

INSTANTIATE_TEST_SUITE_P(Movers, ManyPiecesMoverTest,
                         ::testing::Values(Mover::Flying, Mover::FallingUnderGravity,
                                           Mover::KinematicMovedByCode));

// Picture and ball enter in the same step, and the ball needs only about 0.2 to touch, less than
// two steps of 0.12. The last piece made has to be there by then. The number of contacts is left
// open, as the ball is wide enough to touch more than one piece.
TEST_F(ManyPiecesTest, ABallFiredAtOnceBouncesOffTheLastPiece) {
    picture();
    GameObject* b = ball({kLastX, 0.3f}, {0, -6});
    auto* probe = b->addComponent<ContactProbe>();
    steps(10);
    EXPECT_FALSE(probe->otherTags.empty());
    EXPECT_GT(b->getComponent<Rigidbody2D>()->velocity().y, 0) << "it turned back at the pieces";
}

TEST_F(PhysicsTest, DestroyingAParentTakesItsSharedBodyButNotAPieceThatLeftIt) {
    auto hitAt = [](Vec2 at) {
        for (const RaycastHit2D& h : Physics2D::linecastAll(at, at + Vec2{0.001f, 0}))
            if (h.tag == "Shape") return true;
        return false;
    };
    GameObject* picture = world.createObject("Picture");
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 12; ++i) {
        GameObject* p = world.createObject("p", picture);
        p->setLocalPosition({0.3f * static_cast<float>(i), 0, 0});
        p->setTag("Shape");
        p->addComponent<CircleCollider2D>()->setRadius(0.1f);
        pieces.push_back(p);
    }
    steps(1);
    ASSERT_EQ(physics->box2d().GetBodyCount(), 1);
    // Moved to another parent, not yet synced: its fixture is still on the picture's body.
    GameObject* other = world.createObject("Other");
    // Both parents stand at the origin, so piece 5 stays at x = 1.5. The picture is destroyed
    // before any step, so its body must not take this piece's collider with it.
    pieces[5]->setParent(other);
    world.destroyImmediate(picture);
    steps(1);
    EXPECT_TRUE(hitAt({1.5f, 0}));
    // The two ends of the row and the two neighbours of the piece that left.
    for (int i : {0, 4, 6, 11})
        EXPECT_FALSE(hitAt({0.3f * static_cast<float>(i), 0})) << "piece " << i;
    EXPECT_EQ(physics->box2d().GetBodyCount(), 1);
    world.destroyImmediate(other);
    // No step runs after the parent is destroyed, so the cast must already miss the piece and
    // nothing may be left in Box2D.
    EXPECT_FALSE(hitAt({1.5f, 0}));
    EXPECT_EQ(physics->box2d().GetBodyCount(), 0);
}

// Follows one collider through three owners: static on its own, then part of a dynamic and later
// kinematic body, then static again once the body component is destroyed.
TEST_F(PhysicsTest, DynamicBodyTakesOverCollidersAndGivesThemBack) {
    GameObject* o = piece({0, 0}, 0.2f);
    auto* col = o->getComponent<CircleCollider2D>();
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    auto* rb = o->addComponent<Rigidbody2D>();
    steps(1);
    EXPECT_EQ(col->attachedRigidbody(), rb);
    steps(24);
    EXPECT_LT(o->position().y, -0.5f) << "falls under gravity";

    rb->setIsKinematic(true);
    // A kinematic body ignores gravity but still moves by its velocity, so the speed gained in the
    // fall is cleared to make it stand still.
    rb->setVelocity({});
    float y = o->position().y;
    steps(10);
    EXPECT_FLOAT_EQ(o->position().y, y);

    world.destroyImmediate(rb);
    steps(1);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_FALSE(Physics2D::linecastAll({-1, y}, {1, y}).empty())
        << "static again where the body left it";
}

// The collider exists before install() runs, so install() has to search the world for components
// instead of relying on being told when one is added.
TEST_F(PhysicsTest, ComponentsAddedBeforeThePhysicsExistAreTakenIn) {
    World other;
    World::setCurrent(&other);
    GameObject* o = other.createObject("Early");
    o->addComponent<CircleCollider2D>();
    Physics2DWorld& p = Physics2DWorld::install(other);
    EXPECT_EQ(p.colliderCount(), 1u);
    auto hits = Physics2D::linecastAll({-2, 0}, {2, 0});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, -CircleCollider2D::kDefaultRadius, 1e-4f);
    // The second world ends with this test, so it must not be left as the current one.
    World::setCurrent(&world);
}

class FixedBoundsRenderer : public Renderer {
  public:
    // Bounds in world units, 0.6 wide and 0.3 high. They are off-centre on purpose: their middle
    // is 0.05 above the object, which lets the test tell a fitted offset from a zero one.
    Bounds bounds() const override {
        Vec2 p = gameObject().position().xy();
        return {p + Vec2{-0.3f, -0.1f}, p + Vec2{0.3f, 0.2f}, true};
    }
    void draw(RenderContext&) override {}
};

TEST_F(PhysicsTest, NewCircleFitsWhatTheObjectDraws) {
    GameObject* o = world.createObject("Drawn");
    o->setPosition({2, 1});
    // The renderer goes on first, because the circle takes its size when it is added. The radius
    // is half the longer side, 0.6 / 2 = 0.3, and the offset is the middle of the bounds.
    o->addComponent<FixedBoundsRenderer>();
    auto* c = o->addComponent<CircleCollider2D>();
    EXPECT_NEAR(c->radius(), 0.3f, 1e-5f);
    EXPECT_NEAR(c->offset().y, 0.05f, 1e-5f);

    GameObject* bare = world.createObject("Bare");
    EXPECT_FLOAT_EQ(bare->addComponent<CircleCollider2D>()->radius(), 0.5f);
}

TEST_F(PhysicsTest, TemplatesConfigureBodiesCollidersAndMaterials) {
    // Must run before the template is used, so that the component and asset type names in the JSON
    // are known.
    registerPhysicsComponents();
    auto t = Template::parse(R"({
        "assets": {"bouncy": {"kind": "PhysicsMaterial2D", "friction": 0, "bounciness": 1}},
        "root": {"name": "Ball", "tag": "Ball", "layer": 8, "components": [
            {"type": "Rigidbody2D", "bodyType": 1, "gravityScale": 0.5, "continuous": true,
             "interpolate": true},
            {"type": "CircleCollider2D", "radius": 0.08, "isTrigger": true, "offset": [0.1, 0],
             "sharedMaterial": {"asset": "bouncy"}}]}})",
                             "ball.json");
    GameObject* o = t->instantiate(world);
    auto* rb = o->getComponent<Rigidbody2D>();
    auto* c = o->getComponent<CircleCollider2D>();
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FLOAT_EQ(rb->gravityScale(), 0.5f);
    EXPECT_TRUE(rb->continuous());
    EXPECT_TRUE(rb->interpolate());
    EXPECT_FLOAT_EQ(c->radius(), 0.08f);
    EXPECT_TRUE(c->isTrigger());
    EXPECT_FLOAT_EQ(c->offset().x, 0.1f);
    ASSERT_TRUE(c->sharedMaterial());
    EXPECT_FLOAT_EQ(c->bounciness(), 1);

    // A copy made from the live object, not from the template, has to carry over the same
    // settings.
    GameObject* copy = instantiate(*o);
    EXPECT_FLOAT_EQ(copy->getComponent<CircleCollider2D>()->radius(), 0.08f);
    EXPECT_TRUE(copy->getComponent<Rigidbody2D>()->isKinematic());
    EXPECT_TRUE(copy->getComponent<Rigidbody2D>()->interpolate());

    // Each text breaks one rule: a body type out of range, text where a number belongs, and a
    // negative friction in an asset.
    const char* bad[] = {
        R"({"root": {"name": "B", "components": [{"type": "Rigidbody2D", "bodyType": 7}]}})",
        R"({"root": {"name": "B", "components": [{"type": "CircleCollider2D", "radius": "big"}]}})",
        R"({"assets": {"m": {"kind": "PhysicsMaterial2D", "friction": -1}},
            "root": {"name": "B", "components": [{"type": "BoxCollider2D", "sharedMaterial": {"asset": "m"}}]}})",
    };
    for (const char* text : bad) {
        try {
            // Parsing and instantiating share one try block, so an error may come from either. It
            // must be a TemplateError that names the source; ADD_FAILURE does not stop the loop,
            // so the remaining texts are still tried.
            Template::parse(text, "bad.json")->instantiate(world);
            ADD_FAILURE() << "accepted " << text;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
}

}  // namespace

// Past Physics2DWorld::kCrowdAfter bodies that never meet each other, the next ones go
// to further Box2D worlds: they must meet the rest of the world as the first ones do.
class CrowdTest : public PhysicsTest {
  protected:
    static constexpr int kBallLayer = 8;
    static constexpr int kBalls = static_cast<int>(Physics2DWorld::kCrowdAfter) + 40;

    void SetUp() override {
        PhysicsTest::SetUp();
        Physics2D::ignoreLayerCollision(kBallLayer, kBallLayer, true);
    }
    // A column of balls on the ball layer at x = 0, 0.2 apart, all moving at `velocity`.
    void column(Vec2 velocity) {
        for (int i = 0; i < kBalls; ++i) {
            GameObject* o = world.createObject("Ball");
            o->setTag("Ball");
            o->setLayer(kBallLayer);
            o->setPosition({0, 0.2f * static_cast<float>(i - kBalls / 2)});
            auto* rb = o->addComponent<Rigidbody2D>();
            rb->setGravityScale(0);
            rb->setContinuous(true);
            auto* c = o->addComponent<CircleCollider2D>();
            c->setRadius(0.08f);
            c->setSharedMaterial(bouncy);
            rb->setVelocity(velocity);
            probes.push_back(o->addComponent<ContactProbe>());
            balls.push_back(o);
        }
    }
    // Balls whose probe heard exactly one collision with `tag` and nothing else.
    int metOnce(const std::string& tag) const {
        int n = 0;
        for (const ContactProbe* p : probes)
            n += p->otherTags == std::vector<std::string>{tag} && p->triggers.empty();
        return n;
    }
    std::vector<GameObject*> balls;
    std::vector<ContactProbe*> probes;
    static constexpr float kTall = 0.2f * kBalls + 2;
};

TEST_F(CrowdTest, BallsInACrowdMeetWallsMadeMovedOrSwitchedAfterIt) {
    column({5, 0});
    steps(1);
    ASSERT_EQ(physics->crowdWorlds().size(), 1u);
    EXPECT_EQ(physics->box2d().GetBodyCount(), static_cast<int>(Physics2DWorld::kCrowdAfter))
        << "the main world holds its share";

    // Made once the crowd is there, and moved by code (with the parent whose body it
    // shares) before the balls arrive.
    GameObject* walls = world.createObject("Walls");
    walls->setPosition({3, 0});
    GameObject* wall = box("Wall", {3, 0}, {0.1f, kTall}, walls);
    steps(1);
    walls->setPosition({1, 0});
    steps(25);
    EXPECT_EQ(metOnce("Wall"), kBalls);
    for (GameObject* b : balls) ASSERT_LT(b->getComponent<Rigidbody2D>()->velocity().x, 0);

    // Switched to a trigger: every ball, in the crowd or not, passes it as one.
    GameObject* gate = box("Gate", {-2.5f, 0}, {0.1f, kTall});
    steps(1);
    gate->getComponent<BoxCollider2D>()->setIsTrigger(true);
    for (ContactProbe* p : probes) p->otherTags.clear();
    steps(40);
    int passed = 0;
    for (size_t i = 0; i < balls.size(); ++i)
        passed += balls[i]->position().x < -2.7f && probes[i]->triggers.size() == 1 &&
                  probes[i]->otherTags.empty();
    EXPECT_EQ(passed, kBalls);

    // Gone: met by no one.
    world.destroy(wall);
    for (GameObject* b : balls) b->getComponent<Rigidbody2D>()->setVelocity({5, 0});
    for (ContactProbe* p : probes) p->otherTags.clear();
    steps(100);
    int through = 0;
    for (size_t i = 0; i < balls.size(); ++i)
        through += balls[i]->position().x > 1.2f && probes[i]->otherTags.empty();
    EXPECT_EQ(through, kBalls);
    auto unmoving = [](const b2World& w) {
        int n = 0;
        for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext())
            n += b->GetType() != b2_dynamicBody;
        return n;
    };
    EXPECT_EQ(unmoving(*physics->crowdWorlds()[0]), unmoving(physics->box2d()))
        << "the crowd keeps a copy of each static body and no more";
}

TEST_F(CrowdTest, LineCastsSeeEveryBallOnceAndCrowdsGoWithTheirBalls) {
    column({0, 0});
    box("Wall", {1, 0}, {0.1f, kTall});
    steps(1);
    ASSERT_EQ(physics->crowdWorlds().size(), 1u);
    const std::vector<RaycastHit2D> hits =
        Physics2D::linecastAll({0, -kTall / 2}, {0, kTall / 2}, 1 << kBallLayer);
    EXPECT_EQ(hits.size(), static_cast<size_t>(kBalls)) << "each ball once, crowd or not";
    EXPECT_EQ(Physics2D::linecastAll({-2, 0}, {2, 0}).size(), 2u)
        << "the ball on the line and the wall, not its copy in the crowd";

    // The last balls in are in the crowd: once they leave, so does it; one of the main
    // world's leaves too, and a ball that comes back takes its place.
    for (size_t i = Physics2DWorld::kCrowdAfter - 1; i < balls.size(); ++i)
        balls[i]->setActive(false);
    steps(1);
    EXPECT_TRUE(physics->crowdWorlds().empty());
    balls.back()->setActive(true);
    steps(1);
    EXPECT_TRUE(physics->crowdWorlds().empty()) << "room in the main world again";
}
