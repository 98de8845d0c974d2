// Bodies shown between fixed steps: frames of 1/60 s hold fixed steps of 0.02 s, so
// one frame in six has no step; an interpolated body still moves in every frame,
// while fixed-step code, the physics and code that moves the object see and decide
// where the body really is.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// What fixed-step code sees of its object, against where the body is.
struct FixedStepProbe : Component {
    std::vector<float> seenX, bodyX;
    void onFixedUpdate() override {
        seenX.push_back(gameObject().position().x);
        bodyX.push_back(gameObject().getComponent<Rigidbody2D>()->position().x);
    }
};

class InterpolationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineConfig config;
        config.headless = true;
        config.dataDir = std::filesystem::temp_directory_path() / "brisko-interpolation";
        engine = std::make_unique<Engine>(config);
        std::string error;
        ASSERT_TRUE(engine->start(&error)) << error;
        physics = &Physics2DWorld::install(engine->world());
    }

    // A body flying right at `speed` units a second, without gravity.
    Rigidbody2D* flyer(bool interpolate, float speed = 3) {
        GameObject* o = engine->world().createObject("Flyer");
        auto* rb = o->addComponent<Rigidbody2D>();
        rb->setGravityScale(0);
        rb->setInterpolate(interpolate);
        rb->setVelocity({speed, 0});
        return rb;
    }

    // How far the object moved in each of `frames` frames.
    std::vector<float> advances(GameObject& o, int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            const float before = o.position().x;
            engine->frame();
            out.push_back(o.position().x - before);
        }
        return out;
    }

    std::unique_ptr<Engine> engine;
    Physics2DWorld* physics = nullptr;
};

TEST_F(InterpolationTest, AnInterpolatedBodyMovesInEveryFrameByTheFramesShare) {
    struct Case {
        bool interpolate;
        int stillFrames;  // of 24 frames, those in which the object did not move
    };
    for (const Case& c : {Case{true, 0}, Case{false, 4}}) {
        SCOPED_TRACE(c.interpolate ? "interpolated" : "not interpolated");
        Rigidbody2D* rb = flyer(c.interpolate);
        engine->frame();  // no step yet
        engine->frame();  // the first step
        const auto moved = advances(rb->gameObject(), 24);
        int still = 0;
        for (float dx : moved) {
            if (dx == 0) ++still;
            if (c.interpolate) {
                EXPECT_NEAR(dx, 3.0f / 60, 1e-4f) << "a frame's share of the motion";
            }
        }
        EXPECT_EQ(still, c.stillFrames);
        engine->world().destroyImmediate(&rb->gameObject());
    }
}

TEST_F(InterpolationTest, FixedStepCodeAndThePhysicsSeeWhereTheBodyIs) {
    Rigidbody2D* rb = flyer(true);
    auto* probe = rb->gameObject().addComponent<FixedStepProbe>();
    for (int i = 0; i < 30; ++i) engine->frame();
    ASSERT_EQ(probe->seenX.size(), 25u);
    for (size_t i = 0; i < probe->seenX.size(); ++i)
        EXPECT_FLOAT_EQ(probe->seenX[i], probe->bodyX[i]) << "step " << i;
    // Shown behind the body by less than one step.
    const float behind = rb->position().x - rb->gameObject().position().x;
    EXPECT_GE(behind, 0);
    EXPECT_LT(behind, 3 * 0.02f + 1e-5f);
}

TEST_F(InterpolationTest, CodeThatMovesTheObjectDecidesWhereItIs) {
    // Moved before a frame with a fixed step and before one without (frames 1, 7, 13...
    // of the engine have none).
    for (bool stepNext : {true, false}) {
        SCOPED_TRACE(stepNext ? "a step in the next frame" : "no step in the next frame");
        Rigidbody2D* rb = flyer(true);
        GameObject& o = rb->gameObject();
        auto* probe = o.addComponent<FixedStepProbe>();
        for (int i = 0; i < 4 || (Time::frameCount() % 6 == 0) != !stepNext; ++i) engine->frame();
        ASSERT_NE(o.position().x, rb->position().x) << "shown between steps";
        // Put elsewhere between frames: it flies on from there, never from between.
        o.setPosition({-5, 1, 0});
        const size_t stepsBefore = probe->seenX.size();
        std::vector<float> xs;
        for (int i = 0; i < 12; ++i) {
            engine->frame();
            if (i == 0) {
                ASSERT_EQ(probe->seenX.size() > stepsBefore, stepNext);
            }
            xs.push_back(o.position().x);
            EXPECT_FLOAT_EQ(o.position().y, 1);
        }
        EXPECT_GE(xs.front(), -5);
        for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1]) << "frame " << i;
        EXPECT_NEAR(xs.back(), -5 + 12 * 3.0f / 60, 3 * 0.02f + 1e-4f);
        engine->world().destroyImmediate(&o);
    }
}

TEST_F(InterpolationTest, ABodyLeavingThePhysicsOrTheInterpolationIsShownWhereItIs) {
    for (bool disable : {true, false}) {
        SCOPED_TRACE(disable ? "body disabled" : "interpolation switched off");
        Rigidbody2D* rb = flyer(true);
        for (int i = 0; i < 4; ++i) engine->frame();
        const float at = rb->position().x;
        ASSERT_NE(rb->gameObject().position().x, at);
        if (disable)
            rb->setEnabled(false);
        else
            rb->setInterpolate(false);
        EXPECT_FLOAT_EQ(rb->gameObject().position().x, at);
        engine->world().destroyImmediate(&rb->gameObject());
    }
}

}  // namespace
