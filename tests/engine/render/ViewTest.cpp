// The view: the portrait part of a window of any shape that the game lays out in
// and draws to, the surround filled around it, pointer input mapped into it, and
// resizing the window.

#include <SDL.h>

#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/render/HeadlessRender.h"
#include "engine/render/WindowSurround.h"

using namespace engine;

namespace {

// Leaves the process-wide screen as a fresh engine finds it.
struct ScreenReset {
    ~ScreenReset() {
        Screen::setAspectRange(0, 0);
        Screen::setSafeInsets(0, 0);
        Screen::setSize(540, 960);
    }
};

bool same(WindowRect a, WindowRect b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

TEST(ScreenView, IsTheLargestCentredPartOfTheWindowOfAnAllowedShape) {
    ScreenReset reset;
    struct Case {
        int w, h, top, bottom;
        WindowRect view;
        int viewTop, viewBottom;
    };
    const Case cases[] = {
        {540, 960, 0, 0, {0, 0, 540, 960}, 0, 0},        // a phone's shape: the whole window
        {390, 844, 47, 34, {0, 0, 390, 844}, 47, 34},    // a tall phone keeps its notch
        {1280, 720, 0, 0, {400, 0, 480, 720}, 0, 0},     // wide: pillarboxed to 2:3
        {900, 600, 0, 0, {250, 0, 400, 600}, 0, 0},      //
        {540, 700, 0, 0, {36, 0, 467, 700}, 0, 0},       // a little wider than 2:3
        {1366, 768, 20, 0, {427, 0, 512, 768}, 20, 0},   // the notch is above the view
        {300, 1000, 150, 0, {0, 125, 300, 750}, 25, 0},  // letterboxed: part of the notch
        {300, 1000, 100, 0, {0, 125, 300, 750}, 0, 0},   // reaches in, or none of it
    };
    Screen::setAspectRange(0.4f, 2.0f / 3.0f);
    for (const Case& c : cases) {
        Screen::setSafeInsets(c.top, c.bottom);
        Screen::setSize(c.w, c.h);
        const WindowRect v = Screen::view();
        EXPECT_TRUE(same(v, c.view)) << c.w << "x" << c.h << ": view " << v.x << "," << v.y << " "
                                     << v.width << "x" << v.height;
        EXPECT_EQ(Screen::width(), c.view.width);
        EXPECT_EQ(Screen::height(), c.view.height);
        EXPECT_EQ(Screen::safeTop(), c.viewTop) << c.w << "x" << c.h;
        EXPECT_EQ(Screen::safeBottom(), c.viewBottom) << c.w << "x" << c.h;
        EXPECT_EQ(Screen::windowWidth(), c.w);
        const Vec2 corner =
            Screen::windowToView({static_cast<float>(v.x), static_cast<float>(v.y)});
        EXPECT_FLOAT_EQ(corner.x, 0);
        EXPECT_FLOAT_EQ(corner.y, 0);
    }
    // Without a range the view is the window.
    Screen::setAspectRange(0, 0);
    Screen::setSize(1280, 720);
    EXPECT_TRUE(same(Screen::view(), {0, 0, 1280, 720}));
}

TEST_F(HeadlessRender, WideWindowDrawsTheViewInsideItsSurround) {
    ScreenReset reset;
    boot(1280, 720);
    camera_->backgroundColor = {0, 1, 0, 1};
    quad({0, 0, 0}, flat({1, 1, 1, 1}));
    frame();
    // No surround in the scene: the bars take the camera's background.
    EXPECT_TRUE(isColor(render_->pixel(100, 360), 0, 255, 0));

    auto* surround = world().createObject("Surround")->addComponent<WindowSurround>();
    surround->topColor = {1, 0, 0, 1};
    surround->bottomColor = {0, 0, 1, 1};
    surround->glowColor = surround->edgeColor = {0, 0, 0, 0};
    frame();
    // The world's origin is the view's centre, which is the window's.
    EXPECT_TRUE(isColor(render_->pixel(640, 360), 255, 255, 255));
    const Vec2 origin = camera_->worldToWindow({0, 0, 0});
    EXPECT_NEAR(origin.x, 240, 0.01) << "camera pixels count from the view's corner";
    // Inside the view: the camera's background, up to its edges.
    EXPECT_TRUE(isColor(render_->pixel(402, 5), 0, 255, 0));
    EXPECT_TRUE(isColor(render_->pixel(877, 714), 0, 255, 0));
    // The bars on both sides: the gradient from the top colour to the bottom colour.
    for (int x : {10, 397, 883, 1270}) {
        EXPECT_TRUE(isColor(render_->pixel(x, 1), 255, 0, 0, 12)) << x;
        EXPECT_TRUE(isColor(render_->pixel(x, 718), 0, 0, 255, 12)) << x;
        EXPECT_TRUE(isColor(render_->pixel(x, 360), 128, 0, 128, 12)) << x;
    }
}

TEST_F(HeadlessRender, ResizingTellsTheWorldOfEveryNewSize) {
    ScreenReset reset;
    boot(540, 960);
    struct Counter : Component {
        int changes = 0;
        void onRectSizeChanged() override { ++changes; }
    };
    auto* counter = world().createObject("Counter")->addComponent<Counter>();
    frame();
    ASSERT_TRUE(render_->resize(900, 600));
    EXPECT_TRUE(same(Screen::view(), {250, 0, 400, 600}));
    EXPECT_EQ(counter->changes, 1);
    frame();
    SDL_Surface* pixels = render_->readPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->w, 900);
    EXPECT_EQ(pixels->h, 600);
    SDL_FreeSurface(pixels);
    // Wider still: the same view, only the bars grow; the same size again: nothing.
    ASSERT_TRUE(render_->resize(1000, 600));
    EXPECT_TRUE(same(Screen::view(), {300, 0, 400, 600}));
    EXPECT_EQ(counter->changes, 2);
    ASSERT_TRUE(render_->resize(1000, 600));
    EXPECT_EQ(counter->changes, 2);
    EXPECT_FALSE(render_->resize(0, 600));
}

TEST_F(HeadlessRender, PointerInWindowPixelsArrivesInViewPixels) {
    ScreenReset reset;
    boot(1280, 720);
    Input::takePointerEvents();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640;
    e.button.y = 100;
    engine_->module<EventSystemModule>()->handleEvent(e);
    // A scripted press is written in window pixels too.
    InputScript::parse("{\"frame\":7,\"up\":[400,720]}\n", "script").deliver(7);
    const auto events = Input::takePointerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FLOAT_EQ(events[0].pixel.x, 240);
    EXPECT_FLOAT_EQ(events[0].pixel.y, 100);
    EXPECT_FLOAT_EQ(events[1].pixel.x, 0);
    EXPECT_FLOAT_EQ(events[1].pixel.y, 720);
}
