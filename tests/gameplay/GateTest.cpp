// Multiplier gates: the table-driven drop chances and the gates' pictures.

#include <cmath>
#include <set>

#include <string>

#include "GameplayFixture.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/Barrier.h"

namespace {

// Checks how a reveal turns into a falling multiplier gate: whether one drops, which number it
// gets, which picture it shows and where it lands among others. The tests replace configuration
// tables with small ones whose sums are easy to follow, then call CreateBarrier and look at the
// pool's list of active gates. Where chance is involved, they seed the engine's random generator,
// read the draws themselves, and seed it again so that the game sees the same numbers.
class GateTest : public GameplayTest {
  protected:
    // The base class has to boot the game first, as play() needs the running application.
    void SetUp() override {
        GameplayTest::SetUp();
        play(1);
    }
    // Fills up to n and counts balls already active, such as the one waiting at the launcher. It
    // does not take any away.
    void ballsInPlay(size_t n) {
        while (balls().size() < n) pools().GetObject(PoolType::Ball);
    }
    // Returns the pool's live list, not a copy, so its size follows every create and recycle.
    std::vector<engine::Ref<engine::GameObject>>& gates() {
        return pools().ActiveObjects(PoolType::Barrier);
    }
};

TEST_F(GateTest, BallCountFactorComesFromTheFirstMatchingRecord) {
    ballsInPlay(10);
    table("DropProNumConfig", R"([{"Id": 1, "ball1": 1, "ball2": 20, "pro": 50},
                                  {"Id": 2, "ball1": 5, "ball2": 30, "pro": 90}])");
    EXPECT_FLOAT_EQ(mgr().GetProByBallNum(), 0.5f);
    table("DropProNumConfig", R"([{"Id": 1, "ball1": 1, "ball2": 5, "pro": 50}])");
    EXPECT_FLOAT_EQ(mgr().GetProByBallNum(), 0.01f);
    // Both ends of a record's range count.
    for (const char* range : {R"("ball1": 10, "ball2": 12)", R"("ball1": 8, "ball2": 10)"}) {
        table("DropProNumConfig", std::string(R"([{"Id": 1, )") + range + R"(, "pro": 50}])");
        EXPECT_FLOAT_EQ(mgr().GetProByBallNum(), 0.5f) << range;
    }
}

TEST_F(GateTest, DrawPicksTheGateByRunningSums) {
    // The huge pro rules out the first draw as a reason for no gate: even the fallback factor
    // gives 0.01 * 10000 = 100, which no draw exceeds.
    table("BeatLevelConfig",
          R"([{"Id": 1, "levelname": 1, "level": 1, "group": 4, "pro": 10000}])");
    table("DropProConfig",
          R"([{"Id": 1, "dropType": 2, "pro": 40}, {"Id": 2, "dropType": 3, "pro": 30},
                               {"Id": 3, "dropType": 5, "pro": 20}, {"Id": 4, "dropType": -1, "pro": 5},
                               {"Id": 5, "dropType": 10, "pro": 5}])");
    EXPECT_FLOAT_EQ(mgr().GetAddPro(0), 0.0f);
    // The sum covers the records before the given index: 40 + 30 + 20 + 5 = 95.
    EXPECT_FLOAT_EQ(mgr().GetAddPro(4), 95.0f);
    auto expected = [](int r2) {
        // The same running sums written out as upper bounds, inclusive: 40 still gives gate 2 and
        // 41 gives gate 3.
        return r2 <= 40 ? 2 : r2 <= 70 ? 3 : r2 <= 90 ? 5 : r2 <= 95 ? -1 : 10;
    };
    std::set<int> seen;
    for (uint64_t seed = 1; seed < 1500; ++seed) {
        engine::Random::seed(seed);
        // CreateBarrier uses its first draw for whether a gate drops and its second for which one,
        // so the first is thrown away here. An extra draw in the game code would shift the numbers
        // and break this test.
        engine::Random::range(1, 100);
        const int r2 = engine::Random::range(1, 100);
        seen.insert(r2);
        engine::Random::seed(seed);
        const size_t before = gates().size();
        mgr().CreateBarrier({0.5f, 1, 0});
        // A dropType of -1 means that the draw succeeds but no gate appears.
        if (expected(r2) == -1) {
            EXPECT_EQ(gates().size(), before) << "r2 " << r2;
            continue;
        }
        ASSERT_EQ(gates().size(), before + 1) << "r2 " << r2;
        EXPECT_EQ(gates().back()->getComponent<Barrier>()->BallNum(), expected(r2)) << "r2 " << r2;
        EXPECT_EQ(gates().back()->position().x, 0.5f);
        // Clears the field for the next seed, since gates created close together are moved apart
        // and x would no longer be 0.5.
        mgr().RecyleAllBarrier();
    }
    // Makes sure the seeds really reached both sides of the bounds at 40 and 90, and the range of
    // the last record.
    for (int r2 : {40, 41, 90, 91, 96}) EXPECT_TRUE(seen.count(r2)) << r2;
}

// One ball lies outside 50 to 60, so the product is 0.01 * 100 = 1. All five records have dropType
// 2, so the second draw cannot suppress a gate and the first alone decides.
TEST_F(GateTest, ChanceIsTheProductOutOf99) {
    // p = 0.01 (no record covers the count) times pro 100: a gate only when the first draw is 1.
    table("DropProNumConfig", R"([{"Id": 1, "ball1": 50, "ball2": 60, "pro": 50}])");
    table("BeatLevelConfig", R"([{"Id": 1, "levelname": 1, "level": 1, "group": 4, "pro": 100}])");
    table("DropProConfig",
          R"([{"Id": 1, "dropType": 2, "pro": 99}, {"Id": 2, "dropType": 2, "pro": 0},
                               {"Id": 3, "dropType": 2, "pro": 0}, {"Id": 4, "dropType": 2, "pro": 0},
                               {"Id": 5, "dropType": 2, "pro": 0}])");
    for (uint64_t seed = 1; seed < 600; ++seed) {
        engine::Random::seed(seed);
        const int r1 = engine::Random::range(1, 100);
        engine::Random::seed(seed);
        const size_t before = gates().size();
        mgr().CreateBarrier({0, 0, 0});
        EXPECT_EQ(gates().size() > before, r1 == 1) << "r1 " << r1;
        mgr().RecyleAllBarrier();
    }
}

TEST_F(GateTest, PicturesByHalfNumberAndRemovalOneFrameAfterTheBottom) {
    engine::GameObject* gate = pools().GetObject(PoolType::Barrier);
    auto* b = gate->getComponent<Barrier>();
    b->Join(mgr().SharedSession());  // as the level hands it over when it drops the gate
    auto* num = gate->find("num")->getComponent<engine::SpriteRenderer>();
    struct Case {
        int number;
        const char* picture;
    };
    for (const Case& c :
         {Case{2, "sprites/gate_x2"}, Case{1, "sprites/gate_x2"}, Case{4, "sprites/gate_x4"},
          Case{3, "sprites/gate_x4"}, Case{6, "sprites/gate_x6"}, Case{8, "sprites/gate_x8"}}) {
        b->SetBarrierInfo(c.number);
        EXPECT_EQ(num->spriteName(), c.picture) << "gate " << c.number;
        EXPECT_NE(num->sprite(), nullptr) << "gate " << c.number << " has no picture";
    }
    engine::GameObject* bottom = engine::World::current().find("环境/Walls/Bottom");
    b->onTriggerBegin(*bottom->getComponent<engine::Collider2D>());
    EXPECT_EQ(gates().size(), 1u);
    frames(1);
    EXPECT_TRUE(gates().empty());
    EXPECT_EQ(launcher().CurBallNum(), 1);

    // A gate the launcher catches goes the same way, one frame later.
    gate = pools().GetObject(PoolType::Barrier);
    gate->getComponent<Barrier>()->Join(mgr().SharedSession());
    gate->getComponent<Barrier>()->onTriggerBegin(
        *launcher().gameObject().getComponent<engine::Collider2D>());
    EXPECT_EQ(gates().size(), 1u);
    frames(1);
    EXPECT_TRUE(gates().empty()) << "a caught gate leaves play";
}

TEST_F(GateTest, GatesDroppedTogetherFallApartWithinTheWalls) {
    table("BeatLevelConfig",
          R"([{"Id": 1, "levelname": 1, "level": 1, "group": 4, "pro": 10000}])");
    table("DropProConfig",
          R"([{"Id": 1, "dropType": 2, "pro": 99}, {"Id": 2, "dropType": 8, "pro": 0},
                               {"Id": 3, "dropType": 2, "pro": 0}, {"Id": 4, "dropType": 2, "pro": 0},
                               {"Id": 5, "dropType": 2, "pro": 0}])");
    const engine::Vec2 size{0.9f, 0.42f};  // the gate's collider
    // Two gates overlap when their centres are closer than the full size on both axes. The first
    // two drops differ by 0.05 and 0.1, well under 0.9 and 0.42, so they have to be pushed apart.
    auto overlap = [&](engine::Vec3 a, engine::Vec3 b) {
        return std::fabs(a.x - b.x) < size.x && std::fabs(a.y - b.y) < size.y;
    };
    // Six reveals at one spot, and three against the right wall.
    for (engine::Vec3 at :
         {engine::Vec3{0.2f, 2, 0}, engine::Vec3{0.25f, 2.1f, 0}, engine::Vec3{0.2f, 1.9f, 0},
          engine::Vec3{0.1f, 2, 0}, engine::Vec3{0.3f, 2.05f, 0}, engine::Vec3{0.2f, 2, 0},
          engine::Vec3{3.1f, 0, 0}, engine::Vec3{3.1f, 0.1f, 0}, engine::Vec3{3.15f, 0, 0}})
        mgr().CreateBarrier(at);
    ASSERT_EQ(gates().size(), 9u);
    // The usable width ends 0.2 short of the right wall's position, and the same value negated
    // serves as the left bound, taking the walls as symmetrical about x = 0.
    const float wall = engine::World::current().find("环境/Walls/Right")->position().x - 0.2f;
    // Looks at the gates right after the drop and again after 20 and 40 frames, comparing each
    // pair once.
    for (int step = 0; step < 3; ++step) {
        for (size_t i = 0; i < gates().size(); ++i) {
            const engine::Vec3 a = gates()[i]->position();
            EXPECT_LE(a.x + size.x / 2, wall + 1e-3f) << "gate " << i << " inside the wall";
            EXPECT_GE(a.x - size.x / 2, -wall - 1e-3f) << "gate " << i;
            for (size_t j = i + 1; j < gates().size(); ++j)
                EXPECT_FALSE(overlap(a, gates()[j]->position())) << i << " and " << j;
        }
        frames(20);  // falling at one speed, they stay apart
    }
    // The first gate of a spot stays where the reveal dropped it.
    EXPECT_FLOAT_EQ(gates()[0]->position().x, 0.2f);
}

}  // namespace
