// The frame pacing of a window's loop: frames on a grid of 1/target seconds,
// waiting out early presents and never rushing after a late frame.

#include "engine/FramePacer.h"

#include <gtest/gtest.h>

namespace {

class FramePacerTest : public ::testing::Test {
  protected:
    ~FramePacerTest() override {
        engine::FramePacer::setTargetFrameRate(0);
        engine::FramePacer::setPresentPaced(false);
    }

    // Runs frames that each take `work` seconds, waiting as the pacer says; the start times.
    std::vector<double> run(int frames, double work) {
        std::vector<double> starts;
        double t = 0;
        for (int i = 0; i < frames; ++i) {
            starts.push_back(t);
            t += work;
            t += pacer.waitAfterFrame(t);
        }
        return starts;
    }

    engine::FramePacer pacer;
};

TEST_F(FramePacerTest, WithoutATargetNothingWaits) {
    EXPECT_EQ(engine::FramePacer::targetFrameRate(), 0);
    EXPECT_EQ(pacer.waitAfterFrame(0.001), 0);
    engine::FramePacer::setTargetFrameRate(-5);
    EXPECT_EQ(engine::FramePacer::targetFrameRate(), 0);
}

TEST_F(FramePacerTest, QuickFramesAreHeldToTheTarget) {
    engine::FramePacer::setTargetFrameRate(60);
    auto starts = run(61, 0.004);
    EXPECT_NEAR(starts[1], 1.0 / 60, 1e-9);
    EXPECT_NEAR(starts.back(), 1.0, 1e-6) << "sixty frames a second";
}

TEST_F(FramePacerTest, AWakeUpThatComesLateIsMadeUpByTheNextFrame) {
    engine::FramePacer::setTargetFrameRate(50);
    const double period = 0.02;
    EXPECT_NEAR(pacer.waitAfterFrame(0.005), 0.015, 1e-9);
    // The sleep overran by 3 ms: the next frame starts at 0.023 and waits only to 0.040.
    EXPECT_NEAR(pacer.waitAfterFrame(0.028), 2 * period - 0.028, 1e-9);
}

TEST_F(FramePacerTest, SlowFramesAreNeitherDelayedNorRushed) {
    engine::FramePacer::setTargetFrameRate(60);
    // A display presenting at 30 Hz: every frame already takes longer than 1/60 s.
    for (double end = 1.0 / 30; end < 1; end += 1.0 / 30) EXPECT_EQ(pacer.waitAfterFrame(end), 0);
    // After a stall of half a second, quick frames go back to the grid, not faster.
    EXPECT_EQ(pacer.waitAfterFrame(1.5), 0);
    EXPECT_NEAR(pacer.waitAfterFrame(1.505), 1.0 / 60 - 0.005, 1e-9);
}

TEST_F(FramePacerTest, APresentThatWaitsForTheDisplayIsNotWaitedOutAgain) {
    engine::FramePacer::setTargetFrameRate(60);
    engine::FramePacer::setPresentPaced(true);
    // A display at 62.5 Hz: the loop follows it instead of sleeping to a 60 Hz grid.
    for (double end = 0.016; end < 1; end += 0.016) EXPECT_EQ(pacer.waitAfterFrame(end), 0);
    // Once presenting is found not to wait, quick frames are held again, on a grid
    // that starts at the last frame that followed the display.
    const double last = 0.016 * 62;
    engine::FramePacer::setPresentPaced(false);
    EXPECT_NEAR(pacer.waitAfterFrame(last + 0.004), 1.0 / 60 - 0.004, 1e-6);
}

}  // namespace
