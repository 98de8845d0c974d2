// Shooting and splitting balls with the real launcher and pool.

#include <cmath>
#include <limits>

#include "GameplayFixture.h"
#include "app/StartBalls.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/Ball.h"
#include "gameplay/Barrier.h"
#include "gameplay/EventCenter.h"
#include "gameplay/PaddleController.h"

namespace {

class ControllerTest : public GameplayTest {
  protected:
    void SetUp() override {
        GameplayTest::SetUp();
        play(1);
    }
    // Takes a ball from the pool and places it. New balls go to the end of balls(), so the
    // launcher's first ball stays at index 0.
    engine::GameObject* ballAt(engine::Vec3 p) {
        engine::GameObject* b = pools().GetObject(PoolType::Ball);
        b->setPosition(p);
        return b;
    }
    // Scales the velocity to length 1. The ball must be moving, since a zero length gives no
    // direction.
    static engine::Vec2 direction(engine::GameObject* o) {
        engine::Vec2 v = velocityOf(o);
        return v * (1.0f / v.length());
    }
};

TEST_F(ControllerTest, SplitsEveryBallAtTruncatedAngleStepsFromItsPosition) {
    launcher().OrginalBall->setPosition({1, 0, 5});
    ballAt({0, 2, 5});
    ballAt({-1, -1, 5});
    const size_t before = balls().size();
    ASSERT_EQ(before, 3u);
    // Two new balls for each of the three make 6, and 9 in all. They are appended parent by
    // parent, so indices 3 and 4 belong to the ball at (1, 0).
    EXPECT_EQ(launcher().SplitBall(2), 6);
    ASSERT_EQ(balls().size(), 9u);
    // The parent at (1, 0) gives directions at 120 and 240 degrees.
    const engine::Vec2 d1 = direction(balls()[3].get()), d2 = direction(balls()[4].get());
    EXPECT_NEAR(d1.x, -0.5f, 1e-4f);
    EXPECT_NEAR(d1.y, 0.8660f, 1e-4f);
    EXPECT_NEAR(d2.x, -0.5f, 1e-4f);
    EXPECT_NEAR(d2.y, -0.8660f, 1e-4f);
    EXPECT_NEAR(velocityOf(balls()[3].get()).length(), launcher().ballSpeed, 1e-3f);
    EXPECT_EQ(balls()[3]->position().x, 1.0f);

    // 360 / 7 truncates to 51: the first new ball of six turns by 51 degrees, not 51.43.
    while (balls().size() > 1) pools().PutObject(PoolType::Ball, balls().back().get());
    // The ball left over is the one at (1, 0), whose own angle is 0, so the angle of the first new
    // ball is the step itself. The narrow tolerance tells 51 from 51.43.
    launcher().SplitBall(6);
    const float a = std::atan2(direction(balls()[1].get()).y, direction(balls()[1].get()).x);
    EXPECT_NEAR(a * 180 / 3.14159265f, 51.0f, 1e-3f);
}

TEST_F(ControllerTest, SplittingStopsAtTheCap) {
    while (balls().size() < 239) ballAt({0.5f, 0.5f, 5});
    EXPECT_EQ(launcher().SplitBall(5), 2);
    EXPECT_EQ(balls().size(), 241u);
    EXPECT_EQ(launcher().SplitBall(2), 0);
    // A gate number as large as a table allows stops at the cap too, at once (it once
    // went on counting to it, ball by ball), and turns no ball by an overflowed step.
    while (balls().size() > 1) pools().PutObject(PoolType::Ball, balls().back().get());
    EXPECT_EQ(launcher().SplitBall(std::numeric_limits<int>::max()), 240);
    EXPECT_EQ(balls().size(), 241u);
    for (size_t i = 1; i < balls().size(); ++i)  // the first is the ball still waiting
        EXPECT_NEAR(velocityOf(balls()[i].get()).length(), launcher().ballSpeed, 1e-3f);
}

TEST_F(ControllerTest, BallAboveTheCentreSplitByOneGoesStraightDown) {
    launcher().OrginalBall->setPosition({0, 3, 5});
    // One new ball means a step of 360 / 2 = 180 degrees. The parent's direction from the centre
    // is straight up, so the half turn points straight down.
    ASSERT_EQ(launcher().SplitBall(1), 1);
    engine::GameObject* fresh = balls()[1].get();
    EXPECT_NEAR(fresh->position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(fresh->position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(direction(fresh).x, 0.0f, 1e-4f);
    EXPECT_NEAR(direction(fresh).y, -1.0f, 1e-4f);
}

TEST_F(ControllerTest, CaughtGateRaisesTheBallCountByTheBallsMade) {
    frames(20);  // past the haptics' start-up cool-down
    engine::GameObject* gate = pools().GetObject(PoolType::Barrier);
    gate->getComponent<Barrier>()->SetBarrierInfo(4);
    // The catch is reported by hand instead of moving the gate onto the launcher. A gate of 4
    // splits the single ball into 4 more, so both the count and the list reach 5.
    launcher().onTriggerBegin(*gate->getComponent<engine::Collider2D>());
    EXPECT_EQ(launcher().CurBallNum(), 5);
    EXPECT_EQ(balls().size(), 5u);
    EXPECT_EQ(events("sound", "BarrierAudio").size() > 0, true);
    EXPECT_EQ(events("haptic", "MediumImpact").size(), 1u) << "a catch is felt as well as heard";
}

TEST_F(ControllerTest, WaitingBallStaysStillAndOnlyTheFirstFireShoots) {
    engine::GameObject* first = launcher().OrginalBall.get();
    frames(30);
    EXPECT_EQ(velocityOf(first).length(), 0.0f);
    EXPECT_NEAR(first->position().y, launcher().gameObject().position().y + 0.15f, 1e-3f);

    mgr().Session().Fire({0.6f, 0.8f});
    EXPECT_EQ(launcher().CurFireTimes(), 0);
    const engine::Vec2 v = velocityOf(first);
    EXPECT_NEAR(v.x, 9.0f, 1e-4f);
    EXPECT_NEAR(v.y, 12.0f, 1e-4f);
    const size_t sounds = events("sound", "FireAudio").size();
    mgr().Session().Fire({-1.0f, 0.0f});
    EXPECT_EQ(events("sound", "FireAudio").size(), sounds);
    EXPECT_EQ(velocityOf(first).x, v.x);
}

TEST_F(ControllerTest, HeldBallsStayInPlayUntilTheLevelEnds) {
    auto* hold = engine::World::current().createObject("Hold")->addComponent<StartBalls>();
    hold->balls = 20;
    hold->hold = true;
    frames(1);
    ASSERT_EQ(balls().size(), 20u) << "fired as the level's shot";
    EXPECT_TRUE(mgr().Session().IsFire);
    // Five leave through the bottom: the next frames put five new ones in play.
    for (int i = 0; i < 5; ++i) balls()[static_cast<size_t>(i)]->getComponent<Ball>()->RecyleBall();
    frames(1);
    EXPECT_EQ(launcher().CurBallNum(), 15);
    frames(1);
    EXPECT_EQ(launcher().CurBallNum(), 20);
    EXPECT_EQ(balls().size(), 20u);
    for (auto& b : balls()) EXPECT_GT(velocityOf(b.get()).y, 0.0f) << "all on their way up";
    // Once the level is over, lost balls stay lost.
    mgr().CurrentState(GameState::GameOver);
    balls()[0]->getComponent<Ball>()->RecyleBall();
    frames(3);
    EXPECT_EQ(launcher().CurBallNum(), 19);
}

TEST_F(ControllerTest, LaunchingManyBallsFansThemUpwardsAsTheLevelsShot) {
    launcher().LaunchBalls(30);
    ASSERT_EQ(balls().size(), 30u);
    EXPECT_EQ(launcher().CurBallNum(), 30);
    EXPECT_EQ(launcher().CurFireTimes(), 0);
    EXPECT_TRUE(mgr().Session().IsFire);
    const engine::Vec3 from = balls()[0]->position();
    for (auto& b : balls()) {
        const engine::Vec2 v = velocityOf(b.get());
        EXPECT_NEAR(v.length(), launcher().ballSpeed, 1e-3f);
        EXPECT_GT(v.y, 0.0f);
        EXPECT_NE(v.x, 0.0f) << "never straight up";
        EXPECT_EQ(b->position().x, from.x);
    }
    launcher().LaunchBalls(5);  // the shot is spent
    EXPECT_EQ(balls().size(), 30u);
}

}  // namespace

namespace {

TEST_F(ControllerTest, TheLightFlashesForATenthOfASecondAndASecondFlashDoesNotExtendIt) {
    engine::GameObject* light = launcher().light.get();
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->activeSelf());
    mgr().Session().BallAtLauncher();
    EXPECT_TRUE(light->activeSelf());
    frames(3);  // 0.05 s
    mgr().Session().BallAtLauncher();
    frames(3);  // 0.1 s after the first flash began
    EXPECT_FALSE(light->activeSelf()) << "the second flash did not restart the light";
    mgr().Session().BallAtLauncher();
    EXPECT_TRUE(light->activeSelf()) << "a flash after the light went out lights it again";
}

}  // namespace
