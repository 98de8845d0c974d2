// The frame pacing of a window's loop: frames on a grid of 1/target seconds,
// waiting out early presents and never rushing after a late frame.

#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// The catch-up rule of a window's frame loop, on a manual clock: a frame runs the fixed
// steps that fit its budget at what steps cost, and the game's clock takes on only those.
namespace catch_up {

constexpr double kFixed = 0.02;
constexpr double kBudget = 0.02;
constexpr int kMaxSteps = 5;

struct Loop {
    double longestFrame = 0;  // real seconds
    double gameTime = 0;      // seconds the game's clock moved
    double realTime = 0;
    int framesWithoutAStep = 0;
};

// Frames of a loop whose steps each cost `stepCost` seconds and whose drawing costs
// `drawCost`, as the engine's frame loop runs them; with `rule` off the frame takes on
// all the time that passed (up to the loop's 0.1 s clamp).
Loop run(double stepCost, double drawCost, int frames, bool rule = true) {
    engine::CatchUp catchUp(kFixed, kBudget, kMaxSteps);
    Loop r;
    double now = 0, last = 0, owed = 0;
    for (int f = 0; f < frames; ++f) {
        const double start = now;
        double delta = std::min(now - last, 0.1);
        if (rule) delta = catchUp.frameDelta(delta, owed, 1.0);
        last = now;
        r.gameTime += delta;
        owed += delta;
        const int maxSteps = rule ? catchUp.affordableSteps() : kMaxSteps;
        int steps = 0;
        while (owed + 1e-9 >= kFixed && steps < maxSteps) {
            now += stepCost;
            catchUp.stepTook(stepCost);
            owed -= kFixed;
            ++steps;
        }
        if (steps == maxSteps) owed = std::min(owed, kFixed);
        now += drawCost;
        if (f > 10) {  // past the first frames, which owe nothing yet
            r.longestFrame = std::max(r.longestFrame, now - start);
            r.framesWithoutAStep += steps == 0 && now - start > kFixed;
        }
    }
    r.realTime = now;
    return r;
}

TEST(CatchUpTest, StepsThatCostMoreThanTheySimulateSlowTheGameInsteadOfStallingIt) {
    // 40 ms of physics a step: without the rule each frame owes more than the last
    // and ends at the loop's cap of five steps, a fifth of a second a frame.
    const Loop spiral = run(0.040, 0.005, 200, false);
    EXPECT_GT(spiral.longestFrame, 0.19);
    const Loop held = run(0.040, 0.005, 200);
    EXPECT_LE(held.longestFrame, 0.040 + 0.005 + 1e-9) << "one step a frame";
    EXPECT_EQ(held.framesWithoutAStep, 0) << "the game slows, it does not stand still";
    EXPECT_NEAR(held.gameTime / held.realTime, 0.02 / 0.045, 0.02);
}

TEST(CatchUpTest, StepsThatFitKeepTheGameOnTheWallClock) {
    struct Case {
        double stepCost, drawCost;
    };
    for (const Case c : {Case{0.001, 0.004}, Case{0.004, 0.025}, Case{0.009, 0.012}}) {
        const Loop r = run(c.stepCost, c.drawCost, 400);
        EXPECT_NEAR(r.gameTime, r.realTime, 2 * kFixed)
            << "step " << c.stepCost << " s, drawing " << c.drawCost << " s";
        EXPECT_EQ(r.framesWithoutAStep, 0);
    }
}

TEST(CatchUpTest, TheStepsAFrameMayRunFollowWhatStepsCost) {
    struct Case {
        std::vector<double> steps;  // costs measured, in order
        int affordable;
    };
    const Case cases[] = {
        {{}, kMaxSteps},       // nothing measured yet
        {{0.003}, kMaxSteps},  // six would fit: the loop's cap
        {{0.008}, 2},          //
        {{0.015}, 1},          //
        {{0.050}, 1},          // never none
        {{0.002, 0.012}, 1},   // a dearer step counts at once
        {{0.012, 0.002}, 2},   // a cheaper one over a few steps: 9.5 ms
        {{0.012, 0.002, 0.002, 0.002, 0.002, 0.002, 0.002}, 5},
    };
    for (const Case& c : cases) {
        engine::CatchUp catchUp(kFixed, kBudget, kMaxSteps);
        for (double s : c.steps) catchUp.stepTook(s);
        EXPECT_EQ(catchUp.affordableSteps(), c.affordable)
            << "after " << c.steps.size() << " steps, cost " << catchUp.stepCost();
    }
}

TEST(CatchUpTest, AFrameTakesOnOnlyTheStepsItMayRun) {
    engine::CatchUp catchUp(kFixed, kBudget, kMaxSteps);
    catchUp.stepTook(0.015);  // one step a frame
    // 0.1 s passed with 5 ms already owed: one step, and the rest of this one owed.
    const double d = catchUp.frameDelta(0.1, 0.005, 1.0);
    EXPECT_LT(0.005 + d, 2 * kFixed);
    EXPECT_GE(0.005 + d + 1e-9, 2 * kFixed - 1e-5);
    // At half speed the same steps are twice the real time; stopped time owes nothing.
    EXPECT_NEAR(catchUp.frameDelta(0.1, 0.005, 0.5), 2 * d, 1e-9);
    EXPECT_EQ(catchUp.frameDelta(0.1, 0.005, 0.0), 0.1);
    // A short frame is not touched.
    EXPECT_EQ(catchUp.frameDelta(0.016, 0.005, 1.0), 0.016);
}

}  // namespace catch_up
