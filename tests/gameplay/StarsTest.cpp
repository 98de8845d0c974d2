// Stars: the rule a win is scored by, the best kept per level in the settings,
// and a level played to its win scored from the time its balls were in play.

#include "GameplayFixture.h"
#include "engine/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/LevelStars.h"

namespace {

TEST(StarsRule, TimeAgainstParAndLossesEachCostAStarDownToOne) {
    struct Case {
        float seconds, par;
        int losses;
        int stars;
    };
    for (Case c :
         {Case{40, 50, 0, 3}, Case{50, 50, 0, 3}, Case{50.5f, 50, 0, 2}, Case{100, 50, 0, 2},
          Case{100.5f, 50, 0, 1}, Case{400, 50, 0, 1}, Case{40, 50, 1, 2}, Case{60, 50, 1, 1},
          Case{40, 50, 5, 1}, Case{900, 0, 0, 3}, Case{900, 0, 2, 1}})
        EXPECT_EQ(LevelStars::Earned(c.seconds, c.par, c.losses), c.stars)
            << c.seconds << " s against " << c.par << " after " << c.losses << " losses";
}

class StarsTest : public GameplayTest {
  protected:
    static engine::Settings& settings() { return engine::Settings::instance(); }
    // Level `level` won after `steps` fixed steps with its ball in play.
    void winAfter(int level, int steps) {
        play(level);
        mgr().Session().Fire({0.3f, 0.95f});
        for (int i = 0; i < steps; ++i) mgr().Session().Step();
        for (auto* r : mgr().allNodes) r->setEnabled(true);
        frames(1);
        ASSERT_EQ(mgr().CurrentState(), GameState::GameOver);
        frames(70);  // the win is recorded a second into the celebration
    }
};

TEST_F(StarsTest, EachLevelKeepsItsBestUnderItsOwnKey) {
    EXPECT_EQ(LevelStars::Best(4), -1) << "never finished";
    EXPECT_EQ(LevelStars::Record(4, 2), 2);
    EXPECT_EQ(LevelStars::Record(4, 1), 2) << "a poorer replay keeps the best";
    EXPECT_EQ(LevelStars::Record(4, 3), 3);
    EXPECT_EQ(settings().getInt("Stars_4", -1), 3);
    EXPECT_EQ(LevelStars::Record(9, 0), 0) << "skipped: finished, with no stars";
    EXPECT_EQ(LevelStars::Record(9, 0), 0);
    EXPECT_EQ(LevelStars::Total(), 3);

    // A damaged entry costs its own level only, and the next result mends it.
    settings().setString("Stars_5", "three");
    settings().setInt("Stars_6", 7);
    EXPECT_EQ(LevelStars::Best(5), -1);
    EXPECT_EQ(LevelStars::Best(6), -1);
    EXPECT_EQ(LevelStars::Best(4), 3);
    EXPECT_EQ(LevelStars::Total(), 3);
    EXPECT_EQ(LevelStars::Record(6, 1), 1);
    EXPECT_EQ(settings().getInt("Stars_6", -1), 1);
}

TEST_F(StarsTest, EveryLevelShipsWithAPar) {
    for (int lv = 1; lv <= 113; ++lv) EXPECT_GE(LevelStars::Par(lv), 15.0f) << lv;
    EXPECT_GT(LevelStars::Par(113), 3 * LevelStars::Par(1)) << "the late levels take longer";
    EXPECT_EQ(LevelStars::Par(114), 0.0f);
}

TEST_F(StarsTest, AWinIsScoredByItsBallsTimeAgainstTheLevelsPar) {
    table("LevelParConfig", R"([{"Id": 2, "par": 10}, {"Id": 3, "par": 10}])");
    struct Case {
        int level, steps;  // 50 steps a second
        int stars;
    };
    for (Case c : {Case{2, 400, 3}, Case{3, 700, 2}, Case{2, 1100, 1}}) {
        SCOPED_TRACE(c.steps);
        winAfter(c.level, c.steps);
        const auto& result = mgr().Session().result;
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->stars, c.stars);
        EXPECT_FLOAT_EQ(result->par, 10);
        EXPECT_NEAR(result->seconds, static_cast<float>(c.steps) * 0.02f, 0.05f);
        EXPECT_FALSE(result->skipped);
        mgr().ReturnLobby();
    }
    EXPECT_EQ(LevelStars::Best(2), 3) << "the later, slower win keeps the first one's stars";
    EXPECT_EQ(LevelStars::Best(3), 2);
    EXPECT_EQ(events("level", "stars").size(), 3u);
}

TEST_F(StarsTest, ALossCostsAStarWhetherTheLevelGoesOnOrStartsAgain) {
    table("LevelParConfig", R"([{"Id": 2, "par": 10}, {"Id": 3, "par": 10}])");
    auto lose = [&](int level) {
        play(level);
        mgr().Session().Fire({0.3f, 0.95f});
        launcher().CurBallNum(0);
        frames(1);
        ASSERT_EQ(mgr().CurrentState(), GameState::GameOver);
        frames(20);  // the fail window is up
        mgr().ReturnLobby();
    };
    struct Case {
        std::vector<int> lost;  // levels lost first, in order
        int stars;              // then level 2 won at once, well within its par
    };
    for (const Case& c : {Case{{2}, 2}, Case{{2, 2}, 1}, Case{{2, 3}, 3}, Case{{}, 3}}) {
        SCOPED_TRACE(c.lost.size());
        for (int level : c.lost) lose(level);
        winAfter(2, 100);
        ASSERT_TRUE(mgr().Session().result.has_value());
        EXPECT_EQ(mgr().Session().result->stars, c.stars);
        mgr().ReturnLobby();
    }
    // A win starts the count again: the replay right after it owes nothing.
    lose(2);
    winAfter(2, 100);
    winAfter(2, 100);
    EXPECT_EQ(mgr().Session().result->stars, 3);
}

TEST_F(StarsTest, AContinueCostsAStarAndOnlyBallsInPlayCount) {
    table("LevelParConfig", R"([{"Id": 2, "par": 10}])");
    play(2);
    mgr().Session().Fire({0.3f, 0.95f});
    for (int i = 0; i < 300; ++i) mgr().Session().Step();
    // Out of balls: the fail screen's continue gives a new shot in the same level.
    launcher().CurBallNum(0);
    frames(1);
    ASSERT_EQ(mgr().CurrentState(), GameState::GameOver);
    for (int i = 0; i < 300; ++i) mgr().Session().Step();  // no balls in play: not counted
    mgr().GameContinue();
    frames(1);
    mgr().Session().Fire({-0.3f, 0.95f});
    for (int i = 0; i < 100; ++i) mgr().Session().Step();
    for (auto* r : mgr().allNodes) r->setEnabled(true);
    frames(80);
    const auto& result = mgr().Session().result;
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->losses, 1);
    EXPECT_NEAR(result->seconds, 8.0f, 0.1f) << "both shots' balls, nothing else";
    EXPECT_EQ(result->stars, 2);
}

}  // namespace
