// Aiming (the preview's reflection off a side wall) and dragging the launcher.

#include <cmath>

#include "GameplayFixture.h"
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
    const engine::Vec2 from = PaddleController::waypoints[0];
    struct Case {
        float dx;
        float wallX;
        engine::Vec2 reflected;
    };
    for (Case c : {Case{-1, -3.2f, {0.7071f, 0.7071f}}, Case{1, 3.2f, {-0.7071f, 0.7071f}}}) {
        p.Aim({from.x + c.dx * 2, from.y + 2, 0});
        const engine::Vec2 hit = PaddleController::waypoints[1];
        EXPECT_NEAR(hit.x, c.wallX, 0.01f);
        EXPECT_NEAR(hit.y, from.y + 3.2f, 0.02f);
        const engine::Vec2 far = PaddleController::waypoints[2];
        EXPECT_NEAR(far.length(), 100.0f, 1e-3f);
        EXPECT_NEAR(far.x / 100, c.reflected.x, 1e-3f);
        EXPECT_NEAR(far.y / 100, c.reflected.y, 1e-3f);
        EXPECT_EQ(shown(p.pointers), 10);  // 4.53 units to the wall, a dot every 0.5
        EXPECT_EQ(shown(p.pointers2), 3);
    }
    // Straight up the cast meets only the top wall's border, which does not reflect.
    p.Aim({from.x, from.y + 5, 0});
    EXPECT_NEAR(PaddleController::waypoints[1].y, from.y + 10, 1e-3f);
    EXPECT_NEAR(PaddleController::waypoints[2].y, from.y + 10, 1e-3f);
    EXPECT_EQ(shown(p.pointers), 20);
}

TEST_F(PaddleTest, DragMovesTheLauncherOneAndAHalfTimesWithinTheWalls) {
    play(1);
    PaddleController& p = pc();
    EXPECT_NEAR(p.xMax, -3.2f + 0.65f, 1e-3f);
    PaddleController::IsFire = true;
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
    EXPECT_FALSE(PaddleController::IsFire);
    EXPECT_TRUE(events("message", "Fire").empty());
    EXPECT_EQ(launcher().CurFireTimes(), 1);

    p.onBeginDrag(at(0, -4));
    p.onDrag(at(1, 0));
    p.onEndDrag(at(1, 0));
    EXPECT_TRUE(PaddleController::IsFire);
    EXPECT_EQ(launcher().CurFireTimes(), 0);
}

}  // namespace
