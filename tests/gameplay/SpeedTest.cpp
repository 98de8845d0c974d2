// The level's game speed: fast-forward runs more fixed steps per frame of the same
// physics, so a level plays out at double speed exactly as it would at normal speed,
// only sooner; pause and the end of the shot take it back.

#include <string>
#include <utility>
#include <vector>

#include "GameplayFixture.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/LevelSession.h"

namespace {

class SpeedTest : public GameplayTest {
  protected:
    // What a scripted run of a level comes to.
    struct Outcome {
        std::vector<std::pair<int, int32_t>> reveals;  // (step in play, percent)
        std::vector<int> caught;                       // the gates the launcher caught
        bool over = false;                             // won or lost within two minutes
        bool won = false;
        int steps = 0;          // fixed steps with balls in play
        int framesAfter8s = 0;  // frames from the eight-second mark to the end
        bool operator==(const Outcome& o) const {
            return reveals == o.reveals && caught == o.caught && won == o.won;
        }
    };

    // Level 113 with every piece a group of its own, a fan of balls and the launcher
    // left where it is: a long level of many reveals, with gates (`pro`) falling past
    // the launcher or onto it.
    void longLevel(int balls, int pro = 0) {
        table("BeatLevelConfig", R"([{"Id": 113, "levelname": 113, "level": 113, "group": 2665,
                                      "pro": )" +
                                     std::to_string(pro) + "}]");
        play(113);
        launcher().LaunchBalls(balls);
    }

    // The long level with 24 balls and gates dropping often, at normal speed or with
    // fast-forward from the moment it is offered.
    Outcome playOut(bool fast) {
        Outcome out;
        engine::Connection heard = EventCenter::Subscribe(
            MessageType::UpdateProgress, CallBack<int32_t>::keyed(&out, [&](int32_t p) {
                out.reveals.emplace_back(mgr().Session().playSteps, p);
            }));
        longLevel(24, 90);
        engine::Connection caught =
            mgr().Session().gateCaught.connect([&](int n) { out.caught.push_back(n); });
        bool offered = false;
        for (int i = 0; i < 60 * 120 && mgr().CurrentState() == GameState::Playing; ++i) {
            if (!offered && mgr().Session().CanFastForward()) {
                offered = true;
                if (fast) mgr().Session().SetFastForward(true);
            }
            if (offered) ++out.framesAfter8s;
            frames(1);
        }
        out.over = mgr().CurrentState() != GameState::Playing;
        out.won = mgr().guoguan;
        out.steps = mgr().Session().playSteps;
        return out;
    }
};

TEST_F(SpeedTest, FastForwardPlaysTheLevelOutAsNormalSpeedDoesInFewerFrames) {
    const Outcome normal = playOut(false);
    boot();
    const Outcome fast = playOut(true);
    ASSERT_TRUE(normal.over && fast.over);
    ASSERT_GT(normal.steps, 600) << "the run lasts past the eight seconds";
    ASSERT_GT(normal.reveals.size(), 100u);
    ASSERT_GT(normal.caught.size(), 5u) << "gates split the balls along the way";
    EXPECT_TRUE(normal == fast) << normal.reveals.size() << " reveals at normal speed, "
                                << fast.reveals.size() << " fast";
    EXPECT_NEAR(fast.steps, normal.steps, 2);
    // Twice the steps per frame after the mark: about half the frames.
    EXPECT_NEAR(static_cast<double>(fast.framesAfter8s), normal.framesAfter8s / 2.0,
                normal.framesAfter8s * 0.05 + 2);
}

TEST_F(SpeedTest, OfferedAfterEightSecondsOfBallsInPlayAndOverWithTheShot) {
    table("BeatLevelConfig",
          R"([{"Id": 113, "levelname": 113, "level": 113, "group": 2665, "pro": 0}])");
    play(113);
    LevelSession& session = mgr().Session();
    session.SetFastForward(true);
    EXPECT_FALSE(session.FastForward()) << "not before the shot";
    launcher().LaunchBalls(200);
    const int mark =
        static_cast<int>(LevelSession::kFastForwardAfterSeconds / engine::Time::fixedDeltaTime());
    while (session.playSteps < mark - 1 && mgr().CurrentState() == GameState::Playing) frames(1);
    ASSERT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_FALSE(session.CanFastForward());
    session.SetFastForward(true);
    EXPECT_FALSE(session.FastForward()) << "not before eight seconds";
    frames(2);
    ASSERT_TRUE(session.CanFastForward());
    session.SetFastForward(true);
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);

    // A pause stops game time; the resume gives the double speed back.
    mgr().PauseLevel();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    mgr().ResumeLevel();
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);

    // The win ends the shot: the celebration runs at normal speed.
    for (auto* r : mgr().allNodes) r->setEnabled(true);
    frames(1);
    ASSERT_EQ(mgr().CurrentState(), GameState::GameOver);
    EXPECT_FALSE(session.FastForward());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    frames(60 * 4 - 10);
    EXPECT_TRUE(events("window", "qtz-结算界面").empty()) << "the win card after four seconds";
    frames(20);
    EXPECT_FALSE(events("window", "qtz-结算界面").empty());
}

TEST_F(SpeedTest, ARestartOrAReturnHomeIsAtNormalSpeed) {
    for (MessageType leave : {MessageType::GameReset, MessageType::ReturnLobby}) {
        longLevel(200);
        while (!mgr().Session().CanFastForward() && mgr().CurrentState() == GameState::Playing)
            frames(1);
        mgr().Session().SetFastForward(true);
        ASSERT_EQ(engine::Time::timeScale(), 2.0f);
        EventCenter::Broadcast(leave);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << static_cast<int>(leave);
        EXPECT_FALSE(mgr().Session().FastForward());
        frames(2);
    }
}

}  // namespace
