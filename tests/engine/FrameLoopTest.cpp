// The engine's frame loop: what a component reads of time in its per-frame and
// per-physics-step callbacks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace {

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
    for (float dt : probe->frame) EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
}

}  // namespace
