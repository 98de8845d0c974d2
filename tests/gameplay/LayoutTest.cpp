// Fitting the camera and the walls to the screen.

#include "GameplayFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/CameraAutoAdaption.h"
#include "gameplay/SetWallPos.h"

namespace {

TEST_F(GameplayTest, CameraKeepsTheDesignWidthAcrossTheSafeArea) {
    auto* fit =
        engine::World::current().find("Main Camera")->getComponent<Brisko::CameraAutoAdaption>();
    ASSERT_NE(fit, nullptr);
    struct Case {
        engine::PixelRect safe;
        float size;
    };
    for (Case c : {Case{{0, 0, 1080, 1920}, 5.6889f}, Case{{0, 0, 1080, 1840}, 5.4519f}}) {
        fit->OnSize(c.safe, {1080, 1920});
        EXPECT_NEAR(fit->cam->orthographicSize, c.size, 1e-4f);
    }
}

TEST_F(GameplayTest, WallsSitJustOutsideTheScreenEdges) {
    auto* cam = engine::Camera::main();
    ASSERT_NEAR(cam->viewSize().x, 6.4f, 1e-3f);
    engine::GameObject* o = engine::World::current().createObject("TestWall");
    auto* s = o->addComponent<engine::SpriteRenderer>();
    s->setSpriteName("square");
    s->size = {1, 1};
    auto* wall = o->addComponent<SetWallPos>();
    wall->wallType = WallType::Left;
    wall->CalculatePos();
    EXPECT_NEAR(o->position().x, -3.7f, 1e-4f);
    wall->wallType = WallType::Top;
    wall->CalculatePos();
    EXPECT_NEAR(o->position().y, cam->viewSize().y / 2 + 0.5f, 1e-4f);
}

TEST_F(GameplayTest, NotchedScreenFitsTheCameraToTheSafeTop) {
    app.reset();
    boot(540, 1170, 90);
    // Safe area 540 x 1080 from the bottom: 6.4 / (0.5 * 2).
    EXPECT_NEAR(engine::Camera::main()->orthographicSize, 6.4f, 1e-4f);
    // The walls were placed for the fitted view.
    const float half = engine::Camera::main()->viewSize().x / 2;
    EXPECT_NEAR(engine::World::current().find("环境/Walls/Left")->position().x, -half - 0.2f,
                1e-3f);
}

}  // namespace
