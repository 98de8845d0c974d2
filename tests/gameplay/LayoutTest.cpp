// Fitting the camera, the walls and the launcher's range to the screen: the portrait
// view of any window, at start and after a resize.

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "GameplayFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/CameraAutoAdaption.h"
#include "gameplay/SetWallPos.h"

namespace {

// The expected size is half the view's height in world units, worked out from the design width of
// 6.4: 3.2 * 1920 / 1080 = 5.6889, or 3.2 * 1840 / 1080 = 5.4519 once a notch takes 80 pixels. The
// last case would give 3.2 * 1480 / 1080 = 4.385, less than half of 9.6, so 4.8 is expected there.
TEST_F(GameplayTest, CameraKeepsTheDesignWidthAcrossTheSafeAreaAndAtLeastTheDesignHeight) {
    auto* fit =
        engine::World::current().find("Main Camera")->getComponent<Brisko::CameraAutoAdaption>();
    ASSERT_NE(fit, nullptr);
    struct Case {
        engine::PixelRect safe;
        engine::Vec2 screen;
        float size;
    };
    // A short view with a notch would show less than the design height (9.6): the
    // launcher would sit below the bottom edge, so the camera keeps that height.
    for (Case c : {Case{{0, 0, 1080, 1920}, {1080, 1920}, 5.6889f},
                   Case{{0, 0, 1080, 1840}, {1080, 1920}, 5.4519f},
                   Case{{0, 0, 1080, 1620}, {1080, 1620}, 4.8f},
                   Case{{0, 0, 1080, 1480}, {1080, 1620}, 4.8f}}) {
        fit->OnSize(c.safe, c.screen);
        EXPECT_NEAR(fit->cam->orthographicSize, c.size, 1e-4f);
    }
}

// A wall's centre lies half its own thickness beyond the edge, so its inner side touches the view.
// With a view 6.4 wide and a sprite 1 unit thick, the left wall lands at -3.2 - 0.5 = -3.7; the
// view width is asserted first because that number depends on it.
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
    // The half width is read from the camera because a size fitted to the safe area need not show
    // exactly 6.4 units across the window.
    EXPECT_NEAR(engine::World::current().find("环境/Walls/Left")->position().x, -half - 0.2f,
                1e-3f);
}

}  // namespace

namespace {

// Drawn size times the scale gathered from the parents gives world units. Rotation is not counted,
// so the result holds for walls set square to the axes.
engine::Vec2 wallSize(engine::GameObject* wall) {
    auto* s = wall->getComponent<engine::SpriteRenderer>();
    const engine::Vec3 scale = wall->lossyScale();
    return {s->drawSize().x * scale.x, s->drawSize().y * scale.y};
}

// The inner edge of a wall, in pixels from the view's left (x) or top (y) edge.
float innerEdge(const char* name) {
    engine::GameObject* wall = engine::World::current().find(std::string("环境/Walls/") + name);
    const engine::Vec3 p = wall->position();
    const engine::Vec2 half = wallSize(wall) * 0.5f;
    engine::Camera* cam = engine::Camera::main();
    const std::string n = name;
    // The inner side faces the playfield: the right side of the left wall, the lower side of the
    // top one. Window y grows downwards, so Top is expected near 0 and Bottom near the view's
    // height. A name other than the first three is measured as Bottom.
    if (n == "Left") return cam->worldToWindow({p.x + half.x, p.y, 0}).x;
    if (n == "Right") return cam->worldToWindow({p.x - half.x, p.y, 0}).x;
    if (n == "Top") return cam->worldToWindow({p.x, p.y - half.y, 0}).y;
    return cam->worldToWindow({p.x, p.y + half.y, 0}).y;
}

// Values copied out of a running app, so that they can still be compared after that app is gone.
// The walls are in the order Top, Bottom, Left, Right.
struct Fit {
    float ortho = 0, xMax = 0;
    engine::Vec3 walls[4];
};

// Looked up afresh on each call, since a boot builds a new world and a kept pointer would not
// outlive the old one.
PaddleController* aiming() {
    return engine::World::current().find("TouchArea")->getComponent<PaddleController>();
}

Fit currentFit() {
    Fit f;
    f.ortho = engine::Camera::main()->orthographicSize;
    // xMax is the left end of the launcher's range and is negative; the right end is -xMax.
    f.xMax = aiming()->xMax;
    const char* names[] = {"Top", "Bottom", "Left", "Right"};
    for (int i = 0; i < 4; ++i)
        f.walls[i] =
            engine::World::current().find(std::string("环境/Walls/") + names[i])->position();
    return f;
}

}  // namespace

TEST_F(GameplayTest, PlayfieldFillsThePortraitViewOfEveryWindowShape) {
    struct Case {
        int w, h, top;
    };
    // The view's width over its height must stay between 0.4 and 2/3. 540 x 960 (0.5625) already
    // does. 900 x 600 (1.5) is too wide, so its view can be at most 600 * 2/3 = 400 pixels across;
    // 300 x 1000 (0.3) is too narrow, so its view can be at most 300 / 0.4 = 750 high.
    for (Case c : {Case{540, 960, 0}, Case{390, 844, 47}, Case{540, 700, 0}, Case{900, 600, 0},
                   Case{1280, 720, 0}, Case{1366, 768, 0}, Case{300, 1000, 0}}) {
        app.reset();
        boot(c.w, c.h, c.top);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const engine::WindowRect v = engine::Screen::view();
        EXPECT_GE(v.x, 0);
        EXPECT_GE(v.y, 0);
        EXPECT_LE(v.x + v.width, c.w);
        EXPECT_LE(v.y + v.height, c.h);
        const float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
        EXPECT_GE(aspect, 0.4f - 1e-3f);
        EXPECT_LE(aspect, 2.0f / 3.0f + 1e-3f);
        // Balls bounce exactly at the view's edges, not at the window's.
        EXPECT_NEAR(innerEdge("Left"), 0, 0.5f);
        EXPECT_NEAR(innerEdge("Right"), static_cast<float>(v.width), 0.5f);
        EXPECT_NEAR(innerEdge("Top"), 0, 0.5f);
        EXPECT_NEAR(innerEdge("Bottom"), static_cast<float>(v.height), 0.5f);
        // The launcher, over its whole range, is inside the view and above its bottom.
        engine::Camera* cam = engine::Camera::main();
        const float paddleY = engine::World::current().find("环境/Paddle")->position().y;
        // Half the launcher's width in world units: xMax bounds its centre, so its ends reach this
        // much further out.
        const float half = 0.65f;
        const engine::Vec2 left = cam->worldToWindow({aiming()->xMax - half, paddleY, 0});
        const engine::Vec2 right = cam->worldToWindow({-aiming()->xMax + half, paddleY, 0});
        EXPECT_GE(left.x, -0.5f);
        EXPECT_LE(right.x, static_cast<float>(v.width) + 0.5f);
        EXPECT_GT(left.y, static_cast<float>(engine::Screen::safeTop()));
        EXPECT_LT(left.y, static_cast<float>(v.height) - 10);
    }
}

TEST_F(GameplayTest, ResizingRefitsThePlayfieldAsStartingAtThatSize) {
    struct Case {
        int fromW, fromH, toW, toH, top;
    };
    // The third case keeps a notch of 90 pixels through the resize. The camera size has to go from
    // 3.2 * 1080 / 540 = 6.4 to 3.2 * 870 / 540 = 5.16, so a safe area left over from the old
    // window would show up.
    for (Case c : {Case{540, 960, 900, 600, 0}, Case{1280, 720, 540, 960, 0},
                   Case{540, 1170, 540, 960, 90}}) {
        SCOPED_TRACE(std::to_string(c.fromW) + "x" + std::to_string(c.fromH) + " -> " +
                     std::to_string(c.toW) + "x" + std::to_string(c.toH));
        app.reset();
        boot(c.toW, c.toH, c.top);
        const Fit expected = currentFit();
        app.reset();
        boot(c.fromW, c.fromH, c.top);
        // The launcher at the right end of its range when the window changes.
        engine::GameObject* paddle = engine::World::current().find("环境/Paddle");
        engine::Vec3 p = paddle->position();
        // Put at the far right so that a range that shrinks would leave it outside unless the
        // resize moves it back in.
        p.x = -aiming()->xMax;
        paddle->setPosition(p);
        ASSERT_TRUE(app->engine().module<engine::RenderModule>()->resize(c.toW, c.toH));
        frames(1);
        const Fit actual = currentFit();
        EXPECT_NEAR(actual.ortho, expected.ortho, 1e-4f);
        EXPECT_NEAR(actual.xMax, expected.xMax, 1e-4f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(actual.walls[i].x, expected.walls[i].x, 1e-4f) << i;
            EXPECT_NEAR(actual.walls[i].y, expected.walls[i].y, 1e-4f) << i;
        }
        EXPECT_LE(paddle->position().x, -actual.xMax + 1e-4f) << "kept inside its new range";
    }
}

TEST_F(GameplayTest, ResizedWindowShowsTheSamePictureAsOneStartedAtThatSize) {
    // The home screen, and a level in play with its HUD.
    for (int level : {0, 1}) {
        // Both runs end at 900 x 600 after 10 + 50 = 60 frames, with or without a resize in
        // between, so whatever moves with the frames has had the same time in each picture. The
        // caller frees the surface.
        auto picture = [&](bool resize) {
            app.reset();
            boot(resize ? 540 : 900, resize ? 960 : 600);
            if (level) play(level);
            frames(10);
            if (resize) app->engine().module<engine::RenderModule>()->resize(900, 600);
            frames(50);
            auto* render = app->engine().module<engine::RenderModule>();
            render->drawFrame();
            return render->readPixels();
        };
        SDL_Surface* started = picture(false);
        SDL_Surface* resized = picture(true);
        ASSERT_NE(started, nullptr);
        ASSERT_NE(resized, nullptr);
        ASSERT_EQ(started->w, resized->w);
        ASSERT_EQ(started->h, resized->h);
        int differing = 0;
        for (int y = 0; y < started->h; ++y) {
            // Rows are stepped by pitch, which may be larger than width * 4 because SDL can pad a
            // row.
            const auto* a = static_cast<const Uint8*>(started->pixels) + y * started->pitch;
            const auto* b = static_cast<const Uint8*>(resized->pixels) + y * resized->pitch;
            // Sums the differences of a pixel's first three bytes and leaves out the fourth. A
            // pixel off by 8 in each of the three comes to 24 and still passes; 25 counts as
            // differing.
            for (int i = 0; i < started->w * 4; i += 4)
                if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) +
                        std::abs(a[i + 2] - b[i + 2]) >
                    24)
                    ++differing;
        }
        EXPECT_EQ(differing, 0) << (level ? "level " + std::to_string(level) : "home screen");
        SDL_FreeSurface(started);
        SDL_FreeSurface(resized);
    }
}
