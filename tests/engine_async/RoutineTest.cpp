/*
 * Starts coroutines on behalf of an owner held by shared_ptr and checks how long they go on
 * running. Each test calls startRoutine, usually moves time with frame(), and then reads the step
 * counter and the destroyed flag that the coroutine was given by reference. The flag is set by a
 * FrameProbe inside the coroutine's frame, so it tells a routine that has merely stopped from one
 * whose frame is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "AsyncFixture.h"
#include "engine/async/CompletionSource.h"
#include "engine/async/Routine.h"
#include "engine/async/Scheduler.h"

using engine::Routine;

namespace {

Routine tickForever(int& steps, bool& destroyed) {
    FrameProbe probe(destroyed);
    for (;;) {
        ++steps;
        co_await engine::nextFrame();
    }
}

Routine awaitTask(engine::Task<int> task, int& got, bool& destroyed) {
    FrameProbe probe(destroyed);
    got = co_await task;
}

}  // namespace

class RoutineTest : public AsyncFixture {
  protected:
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    int steps = 0;
    bool destroyed = false;
};

TEST_F(RoutineTest, StartsAtOnceAndStepsOncePerFrame) {
    auto handle = engine::startRoutine(owner, tickForever(steps, destroyed));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(handle.isRunning());
    frame();
    frame();
    // One step from the start itself and one from each of the two frames.
    EXPECT_EQ(steps, 3);
}

TEST_F(RoutineTest, RoutineOfADestroyedOwnerIsNeverResumedAndItsFrameGoesAtTheNextTick) {
    auto handle = engine::startRoutine(owner, tickForever(steps, destroyed));
    owner.reset();
    // The handle shows the loss of the owner at once, but the frame is left for the next tick to
    // destroy, so the probe is still alive here.
    EXPECT_FALSE(handle.isRunning());
    EXPECT_FALSE(destroyed);
    frame();
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(RoutineTest, StoppedByHandleOrByOwnerToken) {
    bool otherDestroyed = false;
    int otherSteps = 0;
    auto first = engine::startRoutine(owner, tickForever(steps, destroyed));
    auto second = engine::startRoutine(owner, tickForever(otherSteps, otherDestroyed));
    first.stop();
    frame();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(otherSteps, 2);

    engine::stopRoutines(owner);
    frame();
    EXPECT_TRUE(otherDestroyed);
    // Still one step at the start and one in the first frame; a live routine would have reached 3.
    EXPECT_EQ(otherSteps, 2);
}

TEST_F(RoutineTest, AwaitsATaskButNotOnceItsOwnerIsGone) {
    engine::CompletionSource<int> source;
    int got = 0;
    engine::startRoutine(owner, awaitTask(source.task(), got, destroyed));
    // Resumes the coroutine inside this call, so got is set without a tick.
    source.trySetResult(5);
    EXPECT_EQ(got, 5);
    EXPECT_TRUE(destroyed);  // finished routines free their frame at once

    engine::CompletionSource<int> late;
    bool lateDestroyed = false;
    int lateGot = 0;
    engine::startRoutine(owner, awaitTask(late.task(), lateGot, lateDestroyed));
    owner.reset();
    late.trySetResult(9);
    EXPECT_EQ(lateGot, 0);
    frame();
    EXPECT_TRUE(lateDestroyed);
}

TEST_F(RoutineTest, FailureEndsTheRoutineAndIsLogged) {
    engine::startRoutine(owner, []() -> Routine {
        co_await engine::nextFrame();
        throw std::runtime_error("routine broke");
    }());
    frame();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("routine broke"), std::string::npos);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(RoutineTest, OwnerAlreadyGoneMeansTheRoutineNeverRuns) {
    // The only shared_ptr is a temporary that dies with this statement, so the owner has expired
    // before startRoutine sees it.
    std::weak_ptr<int> gone = std::make_shared<int>(0);
    auto handle = engine::startRoutine(gone, tickForever(steps, destroyed));
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(handle.isRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}
