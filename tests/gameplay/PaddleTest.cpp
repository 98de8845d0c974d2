// Aiming (the preview's reflection off a side wall) and dragging the launcher.

#include <cmath>

#include "GameplayFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace {

class PaddleTest : public GameplayTest {
  protected:
    PaddleController& pc() {
        return *engine::World::current().find("TouchArea")->getComponent<PaddleController>();
    }
    static int shown(const std::vector<engine::Ref<engine::GameObject>>& dots) {
        int n = 0;
        for (auto& d : dots)
            if (d->getComponent<engine::SpriteRenderer>()->enabled()) ++n;
        return n;
    }
    engine::PointerData at(float x, float y) {
        engine::PointerData e;
        e.worldPosition = {x, y, -10};
        return e;
    }
};

TEST_F(PaddleTest, AimReflectsOffTheSideWallsAndIgnoresTheTopBorder) {
    play(1);
    mgr().ReturnLobby();  // an empty field: nothing but walls to meet
    PaddleController& p = pc();
    const engine::Vec2 from = mgr().Session().waypoints[0];
    struct Case {
        float dx;
        float wallX;
        engine::Vec2 reflected;
    };
    for (Case c : {Case{-1, -3.2f, {0.7071f, 0.7071f}}, Case{1, 3.2f, {-0.7071f, 0.7071f}}}) {
        p.Aim({from.x + c.dx * 2, from.y + 2, 0});
        const engine::Vec2 hit = mgr().Session().waypoints[1];
        EXPECT_NEAR(hit.x, c.wallX, 0.01f);
        EXPECT_NEAR(hit.y, from.y + 3.2f, 0.02f);
        const engine::Vec2 far = mgr().Session().waypoints[2];
        EXPECT_NEAR(far.length(), 100.0f, 1e-3f);
        EXPECT_NEAR(far.x / 100, c.reflected.x, 1e-3f);
        EXPECT_NEAR(far.y / 100, c.reflected.y, 1e-3f);
        EXPECT_EQ(shown(p.pointers), 10);  // 4.53 units to the wall, a dot every 0.5
        EXPECT_EQ(shown(p.pointers2), 3);
    }
    // Straight up the cast meets only the top wall's border, which does not reflect.
    p.Aim({from.x, from.y + 5, 0});
    EXPECT_NEAR(mgr().Session().waypoints[1].y, from.y + 10, 1e-3f);
    EXPECT_NEAR(mgr().Session().waypoints[2].y, from.y + 10, 1e-3f);
    EXPECT_EQ(shown(p.pointers), 20);
}

TEST_F(PaddleTest, DragMovesTheLauncherOneAndAHalfTimesWithinTheWalls) {
    play(1);
    PaddleController& p = pc();
    EXPECT_NEAR(p.xMax, -3.2f + 0.65f, 1e-3f);
    mgr().Session().IsFire = true;
    p.onBeginDrag(at(0, -3));
    p.onDrag(at(1, -3));
    EXPECT_NEAR(launcher().gameObject().position().x, 1.5f, 1e-4f);
    p.onDrag(at(-20, -3));
    EXPECT_NEAR(launcher().gameObject().position().x, p.xMax, 1e-4f);
    p.onDrag(at(40, -3));
    EXPECT_NEAR(launcher().gameObject().position().x, -p.xMax, 1e-4f);
}

TEST_F(PaddleTest, ReleaseAimingDownwardsFiresNothing) {
    play(1);
    PaddleController& p = pc();
    p.onBeginDrag(at(0, -4));
    p.onDrag(at(0.5f, -5.5f));
    p.onEndDrag(at(0.5f, -5.5f));
    EXPECT_FALSE(mgr().Session().IsFire);
    EXPECT_TRUE(events("message", "Fire").empty());
    EXPECT_EQ(launcher().CurFireTimes(), 1);

    p.onBeginDrag(at(0, -4));
    p.onDrag(at(1, 0));
    p.onEndDrag(at(1, 0));
    EXPECT_TRUE(mgr().Session().IsFire);
    EXPECT_EQ(launcher().CurFireTimes(), 0);
}

TEST_F(PaddleTest, ThePreviewShowsExactlyTheShotAReleaseFires) {
    play(1);
    PaddleController& p = pc();
    const engine::Vec2 from = mgr().Session().waypoints[0];
    const float minRad = PaddleController::kMinElevationDegrees * 3.14159265f / 180;
    struct Case {
        float degrees;  // of the aim, from the right-hand horizontal
        bool fires;
        float shotDegrees;  // the direction fired and previewed
    };
    for (Case c :
         {Case{-3, false, 0}, Case{-90, false, 0}, Case{183, false, 0}, Case{0, true, 12},
          Case{3, true, 12}, Case{177, true, 168}, Case{30, true, 30}, Case{100, true, 100}}) {
        SCOPED_TRACE(c.degrees);
        mgr().Session().IsFire = false;
        launcher().OnGameStart();
        const float rad = c.degrees * 3.14159265f / 180;
        const engine::Vec2 aim{std::cos(rad) * 2, std::sin(rad) * 2};
        p.Aim({from.x + aim.x, from.y + aim.y, 0});
        EXPECT_EQ(shown(p.pointers) > 0, c.fires) << "a preview only for a shot";
        EXPECT_EQ(mgr().Session().Aiming, c.fires);
        p.onBeginDrag(at(from.x, from.y));
        p.onDrag(at(from.x + aim.x, from.y + aim.y));
        const size_t before = events("message", "Fire").size();
        p.onEndDrag(at(from.x + aim.x, from.y + aim.y));
        EXPECT_EQ(mgr().Session().IsFire, c.fires);
        EXPECT_EQ(events("message", "Fire").size(), before + (c.fires ? 1 : 0));
        if (!c.fires) continue;
        const float shot = c.shotDegrees * 3.14159265f / 180;
        EXPECT_NEAR(p.dir.x, std::cos(shot), 1e-4f);
        EXPECT_NEAR(p.dir.y, std::sin(shot), 1e-4f);
        EXPECT_GE(p.dir.y, std::sin(minRad) - 1e-5f);
        // The preview's first segment runs along the shot.
        const engine::Vec2 seg = (mgr().Session().waypoints[1] - from).normalized();
        EXPECT_NEAR(seg.x, p.dir.x, 1e-3f);
        EXPECT_NEAR(seg.y, p.dir.y, 1e-3f);
    }
}

TEST_F(PaddleTest, TheAimEndsOnAMarkerWhereItMeetsAPiece) {
    play(1);
    PaddleController& p = pc();
    engine::GameObject* marker = p.marker.get();
    ASSERT_NE(marker, nullptr);
    const engine::Vec2 from = mgr().Session().waypoints[0];
    // Straight at the picture: the marker sits where the line ends, on a piece.
    p.Aim({from.x, from.y + 5, 0});
    ASSERT_TRUE(marker->activeSelf());
    EXPECT_NEAR(marker->position().x, mgr().Session().waypoints[1].x, 1e-4f);
    EXPECT_NEAR(marker->position().y, mgr().Session().waypoints[1].y, 1e-4f);
    EXPECT_LT(mgr().Session().waypoints[1].y, from.y + 10) << "the line stopped at a piece";
    // At a side wall low down: no piece, no marker.
    p.Aim({from.x - 3, from.y + 0.8f, 0});
    EXPECT_FALSE(marker->activeSelf());
    p.HidePoints();
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(PaddleTest, AReleaseWhileTheLevelStandsStillFiresNothing) {
    play(1);
    PaddleController& p = pc();
    p.onBeginDrag(at(0, -4));
    p.onDrag(at(1, 0));
    mgr().PauseLevel();
    p.onEndDrag(at(1, 0));
    EXPECT_FALSE(mgr().Session().IsFire);
    EXPECT_TRUE(events("message", "Fire").empty());
    mgr().ResumeLevel();
    EXPECT_EQ(launcher().CurFireTimes(), 1) << "the shot is still there";

    // After the shot a drag moves the launcher only while the level is in play.
    mgr().Session().Fire({0.6f, 0.8f});
    const float x = launcher().gameObject().position().x;
    for (GameState still : {GameState::GamePause, GameState::GameOver, GameState::HomePage}) {
        mgr().CurrentState(still);
        p.onBeginDrag(at(x, -4));
        p.onDrag(at(x + 1, -4));
        p.onEndDrag(at(x + 1, -4));
        EXPECT_EQ(launcher().gameObject().position().x, x) << static_cast<int>(still);
    }
    mgr().CurrentState(GameState::Playing);
    p.onBeginDrag(at(x, -4));
    p.onDrag(at(x + 1, -4));
    EXPECT_NE(launcher().gameObject().position().x, x) << "and in play it does";
}

}  // namespace

namespace {

TEST_F(PaddleTest, TheLaunchRingShowsOnlyWhileTheShotWaits) {
    play(1);
    auto* ring = pc().lineRender->getComponent<engine::SpriteRenderer>();
    frames(1);
    EXPECT_TRUE(ring->enabled());
    mgr().Session().Fire({0.3f, 0.95f});
    frames(1);
    EXPECT_FALSE(ring->enabled()) << "the launcher moves away from where the ball left";
    // A new shot (as a continue after a loss gives) waits on the ring again.
    mgr().Session().IsFire = false;
    frames(1);
    EXPECT_TRUE(ring->enabled());
    // A level won waits for nothing.
    for (auto* r : mgr().allNodes) r->setEnabled(true);
    frames(2);
    EXPECT_FALSE(ring->enabled());
}

}  // namespace
