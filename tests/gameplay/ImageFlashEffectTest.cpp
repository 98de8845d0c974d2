// The flash effect on a widget: its private material copy and the parameters
// it feeds, the duration/interval correction, the faults it reports, and the
// pause while the widget is being scaled.

#include "gameplay/ImageFlashEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Runs the flash effect on widgets in a bare world without booting the game. Each test builds a
// widget with effectOn(), changes the effect's fields, steps frames and then reads the material on
// the widget, its parameters and the captured log lines. The world and the log sink are global to
// the engine, so the fixture installs its own and puts them back at the end.
class ImageFlashEffectTest : public ::testing::Test {
  protected:
    // The sink keeps a pointer to this fixture, so it must not outlive it. The previous sink is
    // saved for the destructor to restore.
    ImageFlashEffectTest() {
        engine::World::setCurrent(&world);
        previous_ = engine::EngineLog::setSink([this](engine::LogKind kind, std::string_view t) {
            lines.push_back({kind, std::string(t)});
        });
        source = std::make_shared<engine::Material>("ImageFlash");
        source->setName("Sweep");
    }
    // The body runs before the members are destroyed, so neither the log nor the current world
    // points at a dead object afterwards.
    ~ImageFlashEffectTest() override {
        engine::EngineLog::setSink(previous_);
        engine::World::setCurrent(nullptr);
    }

    // G is the kind of graphic the effect has to work on. The source material is assigned after
    // the component is added but before a frame runs, so the effect's first update already finds
    // it. Every effect shares that one source.
    template <typename G>
    ImageFlashEffect* effectOn(G** graphic = nullptr) {
        auto* o = world.createObject("widget");
        o->addComponent<engine::RectTransform>();
        auto* g = o->addComponent<G>();
        if (graphic) *graphic = g;
        auto* e = o->addComponent<ImageFlashEffect>();
        e->Material = source;
        return e;
    }
    // Matches the kind and the whole text, so other messages do not disturb the count.
    int count(engine::LogKind kind, const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
            return l.kind == kind && l.text == text;
        }));
    }
    // Runs pending starts before each update, so a component added between calls is started before
    // it is first updated.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.runStarts();
            world.runUpdate();
        }
    }

    struct Line {
        engine::LogKind kind;
        std::string text;
    };
    engine::World world;
    std::vector<Line> lines;
    std::shared_ptr<engine::Material> source;

  private:
    engine::EngineLog::Sink previous_;
};

// The effect must write its parameters to a copy of its own. Writing them to the shared source
// would change each widget using it, which the check on the source's missing _LightPower rules
// out.
TEST_F(ImageFlashEffectTest, FeedsAPrivateCopyMadeOnce) {
    engine::Image* image = nullptr;
    auto* effect = effectOn(&image);
    image->setSprite(engine::SpriteLibrary::builtin("star"));
    effect->Color = {1, 0.5f, 0, 1};
    effect->Power = 2;
    effect->Scale = 1.5f;
    effect->Angle = 30;
    effect->OffSet = 0.25f;
    frames(1);

    auto copy = effect->dynamicMaterial();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(image->material, copy);
    EXPECT_EQ(copy->name(), "Sweep(Copy)");
    EXPECT_EQ(copy->shader(), "ImageFlash");
    EXPECT_EQ(copy->mainTexture(), image->sprite()->texture());
    EXPECT_EQ(copy->getColor("_LightColor"), (engine::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(copy->getFloat("_LightPower"), 2);
    EXPECT_EQ(copy->getFloat("_LightScale"), 1.5f);
    EXPECT_EQ(copy->getFloat("_LightAngle"), 30);
    // Neither value is set by the test, so 1 and 3 are the defaults.
    EXPECT_EQ(copy->getFloat("_LightDuration"), 1);
    EXPECT_EQ(copy->getFloat("_LightInterval"), 3);
    EXPECT_EQ(copy->getFloat("_LightOffSetX"), 0.25f);
    EXPECT_FALSE(source->hasFloat("_LightPower")) << "the shared material stays untouched";

    // A later change must reach the existing copy: parameters are fed again as frames run, while
    // the copy itself is not made anew.
    effect->Power = 3;
    frames(2);
    EXPECT_EQ(effect->dynamicMaterial(), copy);
    EXPECT_EQ(copy->getFloat("_LightPower"), 3);
    EXPECT_TRUE(lines.empty());
}

// A duration longer than the interval moves the interval to duration + 0.5: 4 / 3 gives 4.5 and
// 0.5 / 0 gives 1. Equal values, 3 / 3, are left alone. The corrected value is written back to the
// effect, so the condition no longer holds on later frames and the warning comes once.
TEST_F(ImageFlashEffectTest, DurationLongerThanIntervalIsCorrectedOnce) {
    struct Case {
        float duration, interval, corrected;
        int warnings;
    };
    const Case cases[] = {{4, 3, 4.5f, 1}, {3, 3, 3, 0}, {1, 3, 3, 0}, {0.5f, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " / " + std::to_string(c.interval));
        // Widgets of earlier cases stay in the world and keep updating, so the log is emptied to
        // count this case alone.
        lines.clear();
        auto* effect = effectOn<engine::Image>();
        effect->Duration = c.duration;
        effect->Interval = c.interval;
        frames(3);
        EXPECT_EQ(effect->Interval, c.corrected);
        EXPECT_EQ(effect->dynamicMaterial()->getFloat("_LightInterval"), c.corrected);
        EXPECT_EQ(count(engine::LogKind::Warning, ImageFlashEffect::kDurationTooLong), c.warnings);
    }
}

TEST_F(ImageFlashEffectTest, MissingMaterialOrATextWidgetLeaveTheWidgetAlone) {
    engine::Image* image = nullptr;
    auto* noMaterial = effectOn(&image);
    noMaterial->Material = nullptr;
    frames(3);
    EXPECT_EQ(image->material, nullptr);
    EXPECT_EQ(noMaterial->dynamicMaterial(), nullptr);
    // Three frames ran with the material missing, yet the warning is logged once and not per
    // frame.
    EXPECT_EQ(count(engine::LogKind::Warning, ImageFlashEffect::kMissingMaterial), 1);

    engine::Text* text = nullptr;
    auto* onText = effectOn(&text);
    frames(3);
    // A text widget is refused even though it has a material slot. It is left empty, and the fault
    // is logged as an error, not a warning.
    EXPECT_EQ(text->material, nullptr);
    EXPECT_EQ(onText->dynamicMaterial(), nullptr);
    EXPECT_EQ(count(engine::LogKind::Error, ImageFlashEffect::kWrongGraphic), 1);

    // Nothing to draw on at all is the same fault, not a crash.
    auto* bare = world.createObject("bare")->addComponent<ImageFlashEffect>();
    bare->Material = source;
    // Called directly, without a frame. The count is cumulative, so 2 means one error from the
    // text widget and one from this object.
    bare->UpdateParam();
    EXPECT_EQ(count(engine::LogKind::Error, ImageFlashEffect::kWrongGraphic), 2);

    // Once the material is given, the effect starts.
    noMaterial->Material = source;
    frames(1);
    EXPECT_NE(image->material, nullptr);
}

TEST_F(ImageFlashEffectTest, WaitsWhileTheWidgetIsScaled) {
    engine::Image* image = nullptr;
    auto* effect = effectOn(&image);
    // An x scale of 0.9 holds the effect back, so no material is placed. Below, x is 1 again and
    // the effect starts although y is 0.5, so the y scale plays no part.
    effect->gameObject().setLocalScale({0.9f, 1, 1});
    frames(3);
    EXPECT_EQ(image->material, nullptr);
    effect->gameObject().setLocalScale({1, 0.5f, 1});
    frames(1);
    EXPECT_NE(image->material, nullptr);
}

// The override takes the sprite's place altogether: the image's sprite is cleared, and the copy
// takes its main texture from the override and not from the star set before.
TEST_F(ImageFlashEffectTest, OverridePictureReplacesTheSprite) {
    engine::Image* image = nullptr;
    auto* effect = effectOn(&image);
    image->setSprite(engine::SpriteLibrary::builtin("star"));
    effect->OverrideTexture = engine::SpriteLibrary::builtin("heart")->texture();
    frames(1);
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_EQ(effect->dynamicMaterial()->mainTexture(), effect->OverrideTexture);
}

}  // namespace
