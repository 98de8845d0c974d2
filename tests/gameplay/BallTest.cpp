// The ball's speed control and its contacts, on a ball of the real pool.

#include <cmath>
#include <numeric>
#include <set>
#include <utility>

#include "GameplayFixture.h"
#include "engine/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/Ball.h"

namespace {

class BallTest : public GameplayTest {
  protected:
    void SetUp() override {
        GameplayTest::SetUp();
        play(1);
        ballObj = launcher().OrginalBall.get();
        ASSERT_NE(ballObj, nullptr);
        ball = ballObj->getComponent<Ball>();
        rb = ballObj->getComponent<engine::Rigidbody2D>();
    }
    // Builds a contact by hand so that a test can call onCollisionBegin directly, without waiting
    // for the physics to bring two bodies together. Only the other object and its collider are
    // filled in.
    engine::Collision2D contactWith(engine::GameObject* other) {
        engine::Collision2D c;
        c.gameObject = other;
        c.collider = other->getComponent<engine::Collider2D>();
        return c;
    }
    // Finds the first piece of the level that has a circle collider. The result is null if there
    // is none, so callers check it before use.
    engine::GameObject* piece() {
        for (auto* r : mgr().allNodes)
            if (r->gameObject().getComponent<engine::CircleCollider2D>()) return &r->gameObject();
        return nullptr;
    }
    engine::GameObject* ballObj = nullptr;
    Ball* ball = nullptr;
    engine::Rigidbody2D* rb = nullptr;
};

TEST_F(BallTest, AxisAlignedDirectionsAreReplacedAndOthersKept) {
    ball->SetBallSpeed(15);
    struct Case {
        engine::Vec2 in;
        bool replaced;
    };
    for (Case c :
         {Case{{0, 5}, true}, Case{{0, -2}, true}, Case{{-7, 0}, true}, Case{{3, 4}, false}}) {
        // Each step keeps the direction and rescales the length to the ball's speed: (3, 4) has
        // length 5, so at speed 15 it becomes (9, 12), with direction (0.6, 0.8). A direction with
        // a zero component is swapped for a diagonal one first.
        rb->setVelocity(c.in);
        ball->onFixedUpdate();
        const engine::Vec2 v = rb->velocity();
        EXPECT_NEAR(v.length(), 15.0f, 1e-3f);
        const engine::Vec2 d = v * (1.0f / v.length());
        if (!c.replaced) {
            EXPECT_NEAR(d.x, 0.6f, 1e-5f);
            EXPECT_NEAR(d.y, 0.8f, 1e-5f);
            continue;
        }
        // Always up and to the right, along (a, b) with a and b from 1 to 4.
        bool matched = false;
        // Any of the 16 pairs is accepted, since the test does not fix which one is picked. For
        // example, (1, 2) has length 2.236 and gives the direction (0.447, 0.894).
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 4; ++b) {
                const float n = std::sqrt(static_cast<float>(a * a + b * b));
                if (std::fabs(d.x - static_cast<float>(a) / n) < 1e-4f &&
                    std::fabs(d.y - static_cast<float>(b) / n) < 1e-4f)
                    matched = true;
            }
        EXPECT_TRUE(matched) << "direction (" << d.x << ", " << d.y << ") from (" << c.in.x << ", "
                             << c.in.y << ")";
    }
}

TEST_F(BallTest, AnAxisAlignedBallTakesEverySlopeOfOneToFourAndNoOther) {
    // The new direction is (a, b) with a and b drawn from 1 to 4: eleven distinct
    // slopes, as (1, 1) and (2, 2) are one slope. Over many draws each one comes up.
    std::set<std::pair<int, int>> expected, seen;
    for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 4; ++b) expected.insert({a / std::gcd(a, b), b / std::gcd(a, b)});
    ball->SetBallSpeed(15);
    for (int i = 0; i < 500; ++i) {
        rb->setVelocity(i % 2 ? engine::Vec2{0, 5} : engine::Vec2{-7, 0});
        ball->onFixedUpdate();
        const engine::Vec2 v = rb->velocity();
        // Back to the smallest whole pair with that slope (components up to 4).
        std::pair<int, int> slope{0, 0};
        for (int a = 0; a <= 4 && slope.first == 0; ++a)
            for (int b = 0; b <= 4; ++b)
                if ((a || b) &&
                    std::fabs(v.x * static_cast<float>(b) - v.y * static_cast<float>(a)) < 1e-3f &&
                    v.x * static_cast<float>(a) + v.y * static_cast<float>(b) > 0) {
                    const int g = std::gcd(a, b);
                    slope = {a / g, b / g};
                    break;
                }
        seen.insert(slope);
    }
    EXPECT_EQ(seen, expected);
}

// A ball bouncing to and fro near an axis: the physics mirrors it on a wall (x) or on
// the launcher and the picture (y) at every step; the table says after which bounce,
// if any, the speed control turns it and to what angle from the horizontal.
TEST_F(BallTest, NearlyAxisAlignedBouncesAreTurnedAfterThree) {
    struct Case {
        float degrees;   // the direction, anticlockwise from +x
        bool mirrorX;    // each bounce mirrors x (a side wall) rather than y
        int turnedAt;    // the bounce that turns it; 0: none within ten
        float turnedTo;  // the angle from the horizontal it is turned to
    };
    const Case cases[] = {
        {3, true, 3, 13},        // nearly level, right and up
        {-177, true, 3, 13},     // nearly level, left and down
        {4.9f, true, 3, 14.9f},  // just inside the band
        {88, false, 3, 78},      // nearly upright
        {-91, false, 3, 79},     // nearly upright, down and to the left
        {5.2f, true, 0, 0},      // just outside it
        {84, false, 0, 0},      {30, true, 0, 0},
    };
    constexpr float kPi = 3.14159265358979f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees");
        ball->SetBallSpeed(15);
        ball->timer = 0;
        engine::Vec2 d{std::cos(c.degrees * kPi / 180), std::sin(c.degrees * kPi / 180)};
        rb->setVelocity(d * 15.0f);
        ball->onFixedUpdate();  // the launch: no bounce yet
        int turnedAt = 0;
        for (int bounce = 1; bounce <= 10 && turnedAt == 0; ++bounce) {
            d = c.mirrorX ? engine::Vec2{-d.x, d.y} : engine::Vec2{d.x, -d.y};
            rb->setVelocity(d * 15.0f);
            ball->onFixedUpdate();
            const engine::Vec2 out = rb->velocity() * (1.0f / rb->velocity().length());
            EXPECT_NEAR(rb->velocity().length(), ball->speed, 1e-3f);
            if (std::fabs(out.x - d.x) < 1e-5f && std::fabs(out.y - d.y) < 1e-5f) continue;
            turnedAt = bounce;
            // Further from the axis, on the same side of both axes.
            EXPECT_NEAR(std::atan2(std::fabs(out.y), std::fabs(out.x)) * 180 / kPi, c.turnedTo,
                        1e-3f);
            EXPECT_EQ(out.x > 0, d.x > 0);
            EXPECT_EQ(out.y > 0, d.y > 0);
        }
        EXPECT_EQ(turnedAt, c.turnedAt);
    }
}

TEST_F(BallTest, ABounceAwayFromTheAxisStartsTheCountAgain) {
    ball->SetBallSpeed(15);
    const float a = 3 * 3.14159265358979f / 180;
    const engine::Vec2 level{std::cos(a), std::sin(a)};
    const engine::Vec2 steep{0.6f, 0.8f};
    // Launch, two level bounces, a steep one, two level ones: never three in a row.
    for (engine::Vec2 v : {level, engine::Vec2{-level.x, level.y}, level, steep,
                           engine::Vec2{-level.x, level.y}, level}) {
        rb->setVelocity(v * 15.0f);
        ball->onFixedUpdate();
        EXPECT_NEAR(rb->velocity().x, v.x * 15.0f, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, v.y * 15.0f, 1e-4f);
    }
    // A flight without bounces is no bounce, however long.
    for (int i = 0; i < 20; ++i) ball->onFixedUpdate();
    EXPECT_NEAR(rb->velocity().y, level.y * 15.0f, 1e-4f);
    rb->setVelocity(engine::Vec2{-level.x, level.y} * 15.0f);
    ball->onFixedUpdate();
    EXPECT_GT(rb->velocity().y, level.y * 15.0f + 1) << "the third level bounce in a row";
}

TEST_F(BallTest, SlowsDownHalfAUnitPerSecondToFiveAndStays) {
    ball->SetBallSpeed(15);
    rb->setVelocity({3, 4});
    // Rounded rather than truncated, because the float quotient can fall just below the whole
    // number and lose a step.
    const int stepsPerSecond = static_cast<int>(std::lround(1.0f / engine::Time::fixedDeltaTime()));
    // The timer sums float steps, so each second completes a step or so late.
    for (int i = 0; i < stepsPerSecond + 1; ++i) ball->onFixedUpdate();
    EXPECT_FLOAT_EQ(ball->speed, 14.5f);
    // From 14.5 down to 5 is 9.5 units, or 19 seconds at half a unit each. The twentieth second
    // leaves room for the late steps.
    for (int i = 0; i < 20 * stepsPerSecond; ++i) ball->onFixedUpdate();
    EXPECT_FLOAT_EQ(ball->speed, 5.0f);
    // Without the lower limit, ten more seconds would take the speed from 5 to 0.
    for (int i = 0; i < 10 * stepsPerSecond; ++i) ball->onFixedUpdate();
    EXPECT_FLOAT_EQ(ball->speed, 5.0f);
    EXPECT_NEAR(rb->velocity().length(), 5.0f, 1e-4f);
}

TEST_F(BallTest, HandlesOneContactPerStepAndCountsOffOneFrameLater) {
    engine::GameObject* p = piece();
    engine::GameObject* bottom = engine::World::current().find("环境/Walls/Bottom");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(bottom, nullptr);
    // No gate: one dropped where the ball waits would be caught by the launcher at once.
    table("BeatLevelConfig", R"([{"Id": 1, "levelname": 1, "level": 1, "group": 4, "pro": 0}])");
    ball->onCollisionBegin(contactWith(p));
    ball->onCollisionBegin(contactWith(bottom));
    EXPECT_EQ(mgr().Session().showedGroups, 1.0f);
    EXPECT_FALSE(ball->isPlayEffects) << "the second contact of the step was handled";

    ball->onFixedUpdate();  // a new step
    ball->onCollisionBegin(contactWith(bottom));
    EXPECT_TRUE(ball->isPlayEffects);
    ball->RecyleBall();  // twice in one frame: recycled once
    EXPECT_EQ(launcher().CurBallNum(), 1) << "counted off at once";
    frames(1);
    EXPECT_EQ(launcher().CurBallNum(), 0);
    EXPECT_FALSE(ballObj->activeSelf());
    EXPECT_TRUE(balls().empty());
}

TEST_F(BallTest, LauncherContactRestoresSpeedAndFlashesOnlyAfterTheShot) {
    engine::GameObject* paddle = &launcher().gameObject();
    auto lights = [&] { return events("message", "ShowLight").size(); };
    ball->SetBallSpeed(15);
    ball->speed = 7;
    mgr().Session().IsFire = false;
    ball->onCollisionBegin(contactWith(paddle));
    EXPECT_EQ(ball->speed, 15.0f);
    EXPECT_EQ(lights(), 0u);
    EXPECT_TRUE(events("haptic", "Selection").empty());

    ball->onFixedUpdate();
    mgr().Session().IsFire = true;
    ball->onCollisionBegin(contactWith(paddle));
    EXPECT_EQ(lights(), 1u);
}

TEST_F(BallTest, PauseFreezesTheBallAndSetBallVelocityGivesBackWhatItHad) {
    EXPECT_FLOAT_EQ(launcher().ballSpeed, 15.0f) << "the launcher template's speed";
    // Launch multiplies the direction by the speed: 0.6 * 15 = 9 and 0.8 * 15 = 12. These are the
    // values that must come back after the pause.
    ball->Launch({0.6f, 0.8f}, launcher().ballSpeed);
    EXPECT_FLOAT_EQ(ball->speed, 15.0f);
    EXPECT_NEAR(rb->velocity().x, 9.0f, 1e-4f);
    EventCenter::Broadcast(MessageType::GamePause);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->velocity(), (engine::Vec2{0, 0}));
    // Pausing leaves a kinematic body with zero velocity, so the velocity from before has to be
    // remembered elsewhere. This call makes the body dynamic again and puts that velocity back.
    ball->SetBallVelocity();
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_NEAR(rb->velocity().x, 9.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 12.0f, 1e-4f);

    // Unlike a pause, holding the ball also sets its speed to 0.
    ball->Hold();
    EXPECT_EQ(ball->speed, 0.0f);
    EXPECT_EQ(rb->velocity(), (engine::Vec2{0, 0}));
}

}  // namespace
