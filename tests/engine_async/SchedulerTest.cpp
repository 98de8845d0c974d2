/*
 * Checks when the scheduler resumes what waits on it: coroutines waiting for frames or seconds,
 * and named calls set to run after a delay. Time moves only through frame(), 0.02 s by default, so
 * each expected moment can be counted in frames. Scaled waits follow clock.timeScale and real ones
 * do not. The remaining tests cover what ends a wait early: clearing the scheduler, having no
 * current scheduler, cancelling a call and losing its owner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AsyncFixture.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"

using engine::Task;
using engine::TimeKind;

namespace {

// The first wait begins inside the call that creates the task, so resumes counts ticks after that
// and not the start.
Task<> countFrames(int& resumes, int times) {
    for (int i = 0; i < times; ++i) {
        co_await engine::nextFrame();
        ++resumes;
    }
}

Task<> waitSeconds(double seconds, TimeKind kind, bool& done) {
    co_await engine::delaySeconds(seconds, kind);
    done = true;
}

}  // namespace

class SchedulerTest : public AsyncFixture {};

TEST_F(SchedulerTest, NextFrameResumesAtTheNextTickNotTheCurrentOne) {
    int resumes = 0;
    auto task = countFrames(resumes, 3);
    // Waiting began during this frame: its own tick must not resume it.
    scheduler.tick();
    EXPECT_EQ(resumes, 0);
    frame();
    EXPECT_EQ(resumes, 1);  // and the wait it began during that tick is for the next one
    frame();
    EXPECT_EQ(resumes, 2);
    frame();
    EXPECT_EQ(resumes, 3);
    EXPECT_TRUE(task.isDone());
}

TEST_F(SchedulerTest, DelayFramesCountsFrames) {
    bool done = false;
    auto task = [](bool& finished) -> Task<> {
        co_await engine::delayFrames(3);
        finished = true;
    }(done);
    frame();
    frame();
    EXPECT_FALSE(done);
    frame();
    EXPECT_TRUE(done);
}

TEST_F(SchedulerTest, ScaledDelayHaltsWhileTimeScaleIsZero) {
    bool scaledDone = false, realDone = false;
    auto scaled = waitSeconds(0.1, TimeKind::Scaled, scaledDone);
    auto real = waitSeconds(0.1, TimeKind::Real, realDone);
    clock.timeScale = 0.0;
    // 20 frames make 0.4 s of real time, well past 0.1, while game time stands still.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(realDone);

    clock.timeScale = 1.0;
    // Four frames add 0.08 s of game time, still short of 0.1.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_FALSE(scaledDone);
    frame();  // five frames of 0.02 s of game time
    EXPECT_TRUE(scaledDone);
}

TEST_F(SchedulerTest, DelayMsAndNonPositiveDelays) {
    bool done = false;
    auto task = [](bool& finished) -> Task<> {
        // The two zero waits use up no frame, so the 50 ms run from the start: two frames reach 40
        // ms and the third reaches 60.
        co_await engine::delayMs(0);
        co_await engine::delayFrames(0);
        co_await engine::delayMs(50, TimeKind::Real);
        finished = true;
    }(done);
    frame();
    frame();
    EXPECT_FALSE(done);
    frame();
    EXPECT_TRUE(done);
}

TEST_F(SchedulerTest, ClearDestroysWaitingFramesAndTheTasksAwaitingThem) {
    bool innerDestroyed = false, outerDestroyed = false, resumed = false;
    auto inner = [](bool& destroyed) -> Task<> {
        FrameProbe probe(destroyed);
        co_await engine::delaySeconds(10);
    };
    // Only the inner coroutine waits on the scheduler; this one waits on the inner task, held as a
    // parameter in its own frame. Clearing must therefore reach through the inner frame to this
    // one, and destroy it without resuming it.
    auto outer = [](Task<> waitOn, bool& outerGone, bool& ran) -> Task<> {
        FrameProbe probe(outerGone);
        co_await waitOn;
        ran = true;
    }(inner(innerDestroyed), outerDestroyed, resumed);
    EXPECT_GT(scheduler.pendingCount(), 0u);

    scheduler.clear();
    EXPECT_TRUE(innerDestroyed);
    EXPECT_TRUE(outerDestroyed);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(outer.isDone());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(SchedulerTest, WaitingWithoutASchedulerFailsTheTask) {
    engine::Scheduler::setCurrent(nullptr);
    int resumes = 0;
    // The coroutine runs up to its first co_await within this call, so the error is already in the
    // task and does not escape to the caller.
    auto task = countFrames(resumes, 1);
    EXPECT_TRUE(task.isFaulted());
    EXPECT_THROW(task.result(), engine::InvalidOperation);
    engine::Scheduler::setCurrent(&scheduler);
}

class DelayedCallsTest : public AsyncFixture {
  protected:
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    engine::DelayedCalls& calls = scheduler.delayedCalls();
    std::vector<std::string> ran;
};

TEST_F(DelayedCallsTest, RunsOnScaledTimeByName) {
    calls.invoke(owner, "b", 0.05, [&] { ran.push_back("b"); });
    calls.invoke(owner, "a", 0.03, [&] { ran.push_back("a"); });
    EXPECT_TRUE(calls.isInvoking(owner, "a"));
    EXPECT_FALSE(calls.isInvoking(owner, "c"));

    clock.timeScale = 0.0;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(ran.empty());
    clock.timeScale = 1.0;
    // Two frames make 0.04 s, enough for a (0.03) but not for b (0.05); the third makes 0.06.
    // Calls thus run by due time, not in the order they were made.
    frame();
    frame();
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
    frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(calls.isInvoking(owner, "b"));
}

TEST_F(DelayedCallsTest, CancelAndOwnerLossStopCalls) {
    auto other = std::make_shared<int>(1);
    // All three are due within a single frame. Two share the name x under different owners, so
    // cancelling must match the owner as well as the name.
    calls.invoke(owner, "x", 0.01, [&] { ran.push_back("owner x"); });
    calls.invoke(other, "x", 0.01, [&] { ran.push_back("other x"); });
    calls.invoke(other, "y", 0.01, [&] { ran.push_back("other y"); });
    calls.cancel(owner, "x");
    EXPECT_FALSE(calls.isInvoking(owner, "x"));
    EXPECT_TRUE(calls.isInvoking(other, "x"));
    other.reset();
    EXPECT_FALSE(calls.isInvoking(other, "y"));
    frame();
    EXPECT_TRUE(ran.empty());
}

TEST_F(DelayedCallsTest, ACallCanCancelOneDueInTheSameTickAndFailuresAreLogged) {
    // The first call cancels one due in the same tick and then throws. The cancel must hold
    // although the tick is under way, and the exception must end in the failure log instead of
    // leaving tick().
    calls.invoke(owner, "first", 0.01, [&] {
        ran.push_back("first");
        calls.cancel(owner, "second");
        throw std::runtime_error("call broke");
    });
    calls.invoke(owner, "second", 0.01, [&] { ran.push_back("second"); });
    frame();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("call broke"), std::string::npos);
}
