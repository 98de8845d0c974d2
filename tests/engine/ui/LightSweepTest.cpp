// The "ImageFlash" look of an image: where the band of light sits over time,
// and that drawing it brightens the picture under the band and nothing else.

#include <cmath>
#include <memory>

#include "engine/Time.h"
#include "engine/render/HeadlessRender.h"
#include "engine/render/LightSweep.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

std::shared_ptr<Material> sweep(float duration, float interval, float angle = 90,
                                float offset = 0) {
    auto m = std::make_shared<Material>(LightSweep::kShader);
    m->setFloat("_LightDuration", duration);
    m->setFloat("_LightInterval", interval);
    m->setFloat("_LightAngle", angle);
    m->setFloat("_LightOffSetX", offset);
    m->setFloat("_LightScale", 1);
    m->setFloat("_LightPower", 1);
    m->setColor("_LightColor", Color::white());
    return m;
}

TEST(LightSweepBand, CrossesOncePerIntervalFromEdgeToEdge) {
    const LightSweep::Area area{100, 0, 500, 200};
    auto m = sweep(1, 3);
    const float half = 0.5f * LightSweep::kBaseWidth * 500;
    // Enters fully left of the rectangle, leaves fully right of it, then rests.
    struct Case {
        float time;
        bool shown;
        float center;
    };
    const Case cases[] = {
        {0, true, 100 - half},    {0.5f, true, 350}, {0.999f, true, 600 + half - 0.7f},
        {1.0f, false, 0},         {2.9f, false, 0},  {3.5f, true, 350},
        {-1.0f, true, 100 - half}};
    for (const Case& c : cases) {
        auto band = LightSweep::bandAt(*m, area, c.time);
        ASSERT_EQ(band.has_value(), c.shown) << "at " << c.time;
        if (band) {
            EXPECT_NEAR(band->center, c.center, 1.0f) << "at " << c.time;
            EXPECT_NEAR(band->halfWidth, half, 1e-3);
        }
    }
    // A tilted band travels further so that its slanted ends also clear the rectangle.
    auto tilted = LightSweep::bandAt(*sweep(1, 3, 45), area, 0);
    ASSERT_TRUE(tilted);
    EXPECT_NEAR(tilted->slope, 1.0f, 1e-4);
    EXPECT_NEAR(tilted->center, 100 - half - 100, 1e-2);
    // The offset moves the path by rectangle widths.
    EXPECT_NEAR(LightSweep::bandAt(*sweep(1, 3, 90, 0.2f), area, 0.5f)->center, 450, 1e-2);
    // A crossing that takes no time never shows, and a nonsense angle is kept off the flat.
    EXPECT_FALSE(LightSweep::bandAt(*sweep(0, 3), area, 0.1f));
    EXPECT_TRUE(std::isfinite(LightSweep::bandAt(*sweep(1, 3, 0), area, 0.5f)->center));
}

class LightSweepRender : public HeadlessRender {};

TEST_F(LightSweepRender, BrightensTheImageUnderTheBandOnly) {
    boot(540, 960);
    auto* root = world().createObject("Canvas");
    root->addComponent<Canvas>();
    root->addComponent<RectTransform>();
    // A grey 800 x 400 image in the middle of the canvas.
    auto* o = world().createObject("image", root);
    auto* rt = o->addComponent<RectTransform>();
    rt->sizeDelta = {800, 400};
    auto* image = o->addComponent<Image>();
    image->color = {0.3f, 0.3f, 0.3f, 1};

    // The crossing lasts so long that the band stands still near its start; the
    // offset brings that start to the image's middle.
    const float reach = 0.5f * LightSweep::kBaseWidth;
    image->material = sweep(10000, 20000, 90, 0.5f + reach);

    frame();
    ASSERT_LT(Time::unscaledTime(), 1.0f);
    // Window: 540 wide, the image spans x 70..470 around 270, y 380..580.
    SDL_Color middle = render_->pixel(270, 480);
    SDL_Color left = render_->pixel(100, 480);
    SDL_Color right = render_->pixel(440, 480);
    SDL_Color outside = render_->pixel(270, 300);
    EXPECT_TRUE(isColor(left, 77, 77, 77)) << int(left.r);
    EXPECT_TRUE(isColor(right, 77, 77, 77)) << int(right.r);
    EXPECT_GT(middle.r, 77 + 100) << "the band brightens the image";
    EXPECT_TRUE(isColor(outside, 0, 0, 0)) << "nothing is drawn beyond the image";

    // Between two crossings the image is drawn as it is.
    image->material = sweep(0.0001f, 20000, 90, 0.5f + reach);
    frame();
    EXPECT_TRUE(isColor(render_->pixel(270, 480), 77, 77, 77));

    // A round image keeps the light inside its outline: a band as wide as the
    // image lights the middle but not the corners of its bounding square.
    image->material = sweep(10000, 20000, 90, 0.5f + reach * 10);
    image->material->setFloat("_LightScale", 10);
    rt->sizeDelta = {400, 400};
    image->cornerRadius = 200;
    frame();
    // Window: the circle spans x 170..370, y 380..580.
    EXPECT_GT(render_->pixel(270, 480).r, 77 + 100);
    EXPECT_GT(render_->pixel(200, 480).r, 77 + 50);
    EXPECT_TRUE(isColor(render_->pixel(176, 386), 0, 0, 0)) << int(render_->pixel(176, 386).r);
    EXPECT_TRUE(isColor(render_->pixel(364, 574), 0, 0, 0));
}

}  // namespace
