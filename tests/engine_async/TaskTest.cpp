/*
 * Checks the life of a task from its start to its result, failure or abandonment. A coroutine runs
 * inside the call that creates it up to its first wait, and completing a CompletionSource resumes
 * the waiters before the call returns, so these tests need no frames. Failures are kept in the
 * task and rethrown to whoever awaits it or asks for the result; one that nobody has looked at
 * goes to the fixture's failures list. The last tests join several tasks with whenAll.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AsyncFixture.h"
#include "engine/async/CompletionSource.h"
#include "engine/async/Task.h"
#include "engine/async/WhenAll.h"

using engine::CompletionSource;
using engine::Task;

namespace {

// The gate is taken by value and so lives in the coroutine's frame, while trace is a reference and
// must outlive the task.
Task<int> valueAfter(CompletionSource<> gate, std::vector<std::string>& trace, int value) {
    trace.push_back("start");
    co_await gate.task();
    trace.push_back("resumed");
    co_return value;
}

Task<> failAfter(CompletionSource<> gate) {
    co_await gate.task();
    throw std::runtime_error("boom");
}

Task<> failAtOnce() {
    throw std::runtime_error("early boom");
    // Never reached, but it makes this function a coroutine; without it the exception would leave
    // at the call and not be stored in the task.
    co_return;
}

}  // namespace

class TaskTest : public AsyncFixture {};

TEST_F(TaskTest, RunsSynchronouslyToItsFirstSuspension) {
    CompletionSource<> gate;
    std::vector<std::string> trace;
    auto task = valueAfter(gate, trace, 7);
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    EXPECT_FALSE(task.isDone());
    // Asking for the result too early throws and does not block.
    EXPECT_THROW(task.result(), engine::InvalidOperation);

    gate.trySetResult();
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "resumed"}));
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), 7);
}

TEST_F(TaskTest, SeveralAwaitersAndCallbacksAllSeeTheResult) {
    CompletionSource<int> source;
    auto shared = source.task();
    std::vector<int> seen;
    // The coroutine reaches seen through the closure and shared through a reference, so both must
    // outlive the two tasks.
    auto awaiter = [&](const Task<int>& t) -> Task<> { seen.push_back(co_await t); };
    auto a = awaiter(shared);
    auto b = awaiter(shared);
    shared.onComplete([&](const Task<int>& t) { seen.push_back(t.result() * 10); });

    EXPECT_TRUE(source.trySetResult(4));
    // Coroutines and callbacks are served in the order they signed up: a, b, then the callback
    // with 4 * 10.
    EXPECT_EQ(seen, (std::vector<int>{4, 4, 40}));
    EXPECT_TRUE(a.isSucceeded());
    EXPECT_TRUE(b.isSucceeded());
}

TEST_F(TaskTest, FailureReachesTheAwaiterAndResultRethrows) {
    CompletionSource<> gate;
    std::string caught;
    auto inner = failAfter(gate);
    // A named closure: a coroutine lambda's captures live in the closure object.
    auto catcher = [&]() -> Task<> {
        try {
            co_await inner;
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
    };
    auto outer = catcher();
    gate.trySetResult();
    EXPECT_EQ(caught, "boom");
    EXPECT_TRUE(outer.isSucceeded());
    EXPECT_TRUE(inner.isFaulted());
    EXPECT_THROW(inner.result(), std::runtime_error);

    // A failure before the first suspension is carried by the task too.
    auto early = failAtOnce();
    EXPECT_TRUE(early.isFaulted());
    EXPECT_THROW(early.result(), std::runtime_error);
    // The await and the calls to result() count as having seen the failures, so none is logged.
    EXPECT_TRUE(failures.empty());
}

TEST_F(TaskTest, UnobservedFailureIsLoggedOnceWhenTheLastHandleGoes) {
    {
        auto first = failAtOnce();
        // Moving the handle must not count as dropping it; the log line may come only when moved
        // leaves the block.
        auto moved = std::move(first);
        EXPECT_TRUE(failures.empty());
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("early boom"), std::string::npos);

    // Fire and forget: the handle is gone before the failure happens.
    CompletionSource<> gate;
    failAfter(gate);
    gate.trySetResult();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[1].find("boom"), std::string::npos);

    // Observed failures stay quiet.
    { (void)failAtOnce().exception(); }
    {
        auto t = failAtOnce();
        EXPECT_THROW(t.result(), std::runtime_error);
    }
    // Reading the exception or taking the result is enough to keep a failure out of the log, so
    // the count stays at 2.
    EXPECT_EQ(failures.size(), 2u);
}

TEST_F(TaskTest, CompletionSourceIgnoresASecondCompletion) {
    CompletionSource<int> source;
    auto task = source.task();
    EXPECT_TRUE(source.trySetResult(1));
    // The return value tells whether this call completed the task. The first completion wins, and
    // a later result or exception is refused without changing it.
    EXPECT_FALSE(source.trySetResult(2));
    EXPECT_FALSE(source.trySetException(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_EQ(task.result(), 1);

    CompletionSource<> failing;
    EXPECT_TRUE(failing.trySetException(std::make_exception_ptr(std::runtime_error("first"))));
    EXPECT_FALSE(failing.trySetResult());
    EXPECT_THROW(failing.task().result(), std::runtime_error);
}

TEST_F(TaskTest, DroppedSourceDestroysTheFramesWaitingOnIt) {
    bool destroyed = false;
    bool resumed = false;
    Task<> waiter;
    {
        CompletionSource<> source;
        // The frame holds the gate's task and not the source, so the source in this block is the
        // only one, and its end leaves nothing that could complete the wait.
        waiter = [](Task<> gate, bool& gone, bool& ran) -> Task<> {
            FrameProbe probe(gone);
            co_await gate;
            ran = true;
        }(source.task(), destroyed, resumed);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
    // The handle outlives the destroyed frame and stays unfinished for good.
    EXPECT_FALSE(waiter.isDone());
}

TEST_F(TaskTest, WhenAllCompletesAfterTheLast) {
    CompletionSource<int> a, b, c;
    std::vector<Task<int>> tasks;
    tasks.push_back(a.task());
    tasks.push_back(b.task());
    tasks.push_back(c.task());
    auto all = engine::whenAll(std::move(tasks));

    // The tasks finish in the order c, a, b, yet the results keep the order of the vector.
    c.trySetResult(3);
    a.trySetResult(1);
    EXPECT_FALSE(all.isDone());
    b.trySetResult(2);
    ASSERT_TRUE(all.isDone());
    EXPECT_EQ(all.result(), (std::vector<int>{1, 2, 3}));

    // With nothing to wait for, the joined task is complete at once.
    EXPECT_TRUE(engine::whenAll(std::vector<Task<>>{}).isSucceeded());
    EXPECT_TRUE(engine::whenAll(std::vector<Task<int>>{}).result().empty());
}

TEST_F(TaskTest, WhenAllCarriesTheFirstFailureAfterAllFinish) {
    CompletionSource<> a, b, c;
    std::vector<Task<>> tasks;
    tasks.push_back(a.task());
    tasks.push_back(b.task());
    tasks.push_back(c.task());
    auto all = engine::whenAll(std::move(tasks));

    // The first failure is the first in time, not in the vector: b fails before a, so its
    // runtime_error is kept over the logic_error. The joined task still waits for c before it
    // reports.
    b.trySetException(std::make_exception_ptr(std::runtime_error("second")));
    a.trySetException(std::make_exception_ptr(std::logic_error("later")));
    EXPECT_FALSE(all.isDone());
    c.trySetResult();
    ASSERT_TRUE(all.isFaulted());
    EXPECT_THROW(all.result(), std::runtime_error);
    EXPECT_TRUE(failures.empty());  // the joined task observed its parts
}
