// The engine's frame loop: what a component reads of time in its per-frame and
// per-physics-step callbacks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/async/Routine.h"
#include "engine/async/Scheduler.h"

namespace {

// Runs a headless engine frame by frame and looks at two promises of its loop: which delta time a
// callback reads, and what becomes of a component's pending work once it is destroyed. One
// component stores the delta it reads in each callback; another runs an endless routine that
// counts through a pointer into the test, so the count can still be read after the component is
// gone.
struct TimeProbe : engine::Component {
    std::vector<float> fixed, frame;
    void onFixedUpdate() override { fixed.push_back(engine::Time::deltaTime()); }
    void onUpdate() override { frame.push_back(engine::Time::deltaTime()); }
};

TEST(FrameLoopTest, DeltaTimeIsTheFixedDeltaInsideAFixedStep) {
    engine::EngineConfig config;
    config.headless = true;
    config.dataDir = std::filesystem::temp_directory_path() / "brisko-frame-loop";
    engine::Engine engine(config);
    std::string error;
    ASSERT_TRUE(engine.start(&error)) << error;
    auto* probe = engine.world().createObject("probe")->addComponent<TimeProbe>();
    for (int i = 0; i < 6; ++i) engine.frame();
    // Six frames of 1/60 s hold five fixed steps of 0.02 s.
    ASSERT_EQ(probe->fixed.size(), 5u);
    for (float dt : probe->fixed) EXPECT_FLOAT_EQ(dt, engine::Time::fixedDeltaTime());
    ASSERT_EQ(probe->frame.size(), 6u);
    // The same call gives the frame's own delta here, so the fixed delta must not stay in place
    // outside the fixed steps.
    for (float dt : probe->frame) EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
}

struct Ticker : engine::Component {
    int* ticks = nullptr;
    int* calls = nullptr;
    // Never finishes by itself. Each resumption reads the member ticks, so resuming it after the
    // component's destruction would touch a dead object.
    engine::Routine count() {
        for (;;) {
            ++*ticks;
            co_await engine::nextFrame();
        }
    }
};

TEST(FrameLoopTest, ADestroyedComponentsRoutinesAndDelayedCallsNeverRunAgain) {
    engine::EngineConfig config;
    config.headless = true;
    config.dataDir = std::filesystem::temp_directory_path() / "brisko-frame-loop";
    engine::Engine engine(config);
    std::string error;
    ASSERT_TRUE(engine.start(&error)) << error;
    int ticks = 0, calls = 0;
    auto* owner = engine.world().createObject("ticker");
    auto* t = owner->addComponent<Ticker>();
    t->ticks = &ticks;
    t->calls = &calls;
    // Two ways to tie a routine to its component: the component's own call, and the free function
    // given its lifetime.
    t->startRoutine(t->count());
    engine::startRoutine(t->lifetime(), t->count());  // as managers start theirs
    t->invoke("later", 0.05f, [&calls] { ++calls; });
    engine.frame();
    // Two routines with two increments each make 4. The delayed call needs 0.05 s and only 1/60 s
    // has passed, so it is still waiting when its owner dies.
    EXPECT_EQ(ticks, 4);  // both started and resumed once
    engine.world().destroyImmediate(owner);
    for (int i = 0; i < 10; ++i) engine.frame();
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(calls, 0);
    // The waiting entries must be dropped from the scheduler, not merely skipped when they come
    // due.
    EXPECT_EQ(engine::Scheduler::current().pendingCount(), 0u);
}

}  // namespace
