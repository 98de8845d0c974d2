/*
 * Drives the timed task runner in a private world with a hand-set clock, so due times come out
 * exactly. SetUp installs the world and the play state, frameAt moves the clock and runs one
 * frame, and runUntil repeats that in quarter seconds. Most tests then compare what ran and what
 * is left in the task list. TearDown resets the play state and the current world, which outlive
 * the fixture.
 */
#include "utilities/Utils.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

// A world of its own, real time driven by hand, and a level state the test controls.
class UtilsTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::Time::reset();
        engine::World::setCurrent(&world);
        Utils::IsLevelPlaying = [this] { return playing; };
    }
    void TearDown() override {
        // The function set in SetUp captures this fixture, so it is replaced before the fixture
        // goes away.
        Utils::IsLevelPlaying = [] { return false; };
        engine::World::setCurrent(nullptr);
    }
    // One frame at real time `t`.
    void frameAt(double t) {
        // The frame's delta is measured from the old real time, which is read before beginFrame
        // replaces it.
        engine::Time::beginFrame(t - engine::Time::realtimeAsDouble(), t);
        world.runStarts();
        world.runUpdate();
        world.flushDestroyed();
    }
    // Runs frames every 0.25 s up to `until` and records when the task ran.
    void runUntil(double until) {
        // Quarter seconds are exact in binary, so frames land right on whole due times; the small
        // margin keeps the last one. Each call goes on from the current time: after 2, running
        // until 3.75 gives seven frames.
        for (double t = engine::Time::realtimeAsDouble() + 0.25; t <= until + 1e-9; t += 0.25) {
            frameAt(t);
        }
    }

    engine::World world;
    bool playing = true;
    std::vector<float> runs;
    std::function<void()> record = [this] { runs.push_back(engine::Time::realtimeSinceStartup()); };
};

TEST_F(UtilsTest, OneRunnerOnItsOwnObject) {
    Utils* utils = Utils::GetInstance();
    ASSERT_NE(utils, nullptr);
    EXPECT_EQ(utils->gameObject().name(), "TimeUtils");
    EXPECT_EQ(Utils::GetInstance(), utils);
    EXPECT_TRUE(utils->timeTaskList.empty());
    // A destroyed runner is replaced, never handed out.
    world.destroy(&utils->gameObject());
    world.flushDestroyed();
    Utils* next = Utils::GetInstance();
    EXPECT_FALSE(next->isDestroyed());
    EXPECT_EQ(next->gameObject().name(), "TimeUtils");
}

TEST_F(UtilsTest, CountedTaskRunsEveryDelayThenIsRemoved) {
    frameAt(10);
    Utils* utils = Utils::GetInstance();
    utils->AddTask(record, 2, 3);
    EXPECT_FLOAT_EQ(utils->timeTaskList[0].destTime, 12);
    runUntil(20);
    // Added at 10 with delay 2, the task is due at 12, 14 and 16; the third run uses up its count.
    EXPECT_EQ(runs, (std::vector<float>{12, 14, 16}));
    EXPECT_TRUE(utils->timeTaskList.empty());
}

TEST_F(UtilsTest, CountZeroRepeatsWithoutEnd) {
    Utils* utils = Utils::GetInstance();
    utils->AddTask(record, 2, 0);
    runUntil(20);
    EXPECT_EQ(runs.size(), 10u);
    EXPECT_EQ(utils->timeTaskList.size(), 1u);
}

TEST_F(UtilsTest, LeavingPlayDropsEveryTaskAtTheNextDueTime) {
    Utils* utils = Utils::GetInstance();
    utils->AddTask(record, 2, 0);
    utils->AddTask(record, 5, 0);
    runUntil(2);
    ASSERT_EQ(runs.size(), 1u);
    playing = false;
    runUntil(3.75);  // nothing due yet: the tasks wait
    EXPECT_EQ(utils->timeTaskList.size(), 2u);
    // At 4 the first task is due and finds play over. It does not run, and the whole list goes,
    // including the task not due until 5.
    runUntil(4);
    EXPECT_TRUE(utils->timeTaskList.empty());
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(UtilsTest, WithoutALevelStateNothingCountsAsPlay) {
    // Calling an empty std::function throws, so the runner has to test it first; here an empty one
    // counts as not playing.
    Utils::IsLevelPlaying = nullptr;
    Utils* utils = Utils::GetInstance();
    utils->AddTask(record, 1, 0);
    runUntil(1);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(utils->timeTaskList.empty());
}

TEST_F(UtilsTest, TheTaskSlidingIntoARemovedPlaceWaitsAFrame) {
    Utils* utils = Utils::GetInstance();
    std::vector<char> order;
    utils->AddTask([&] { order.push_back('a'); }, 1, 1);
    utils->AddTask([&] { order.push_back('b'); }, 1, 1);
    // Both tasks are due. Removing the first moves the second to its index, which the walk has
    // already passed, so it runs in the next frame.
    frameAt(1);
    EXPECT_EQ(order, (std::vector<char>{'a'}));
    frameAt(1.01);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b'}));
    EXPECT_TRUE(utils->timeTaskList.empty());
}

TEST_F(UtilsTest, CallbacksMayAddTasks) {
    Utils* utils = Utils::GetInstance();
    // Adding grows the list under the walk; the walk must not read a moved-away task.
    utils->AddTask(
        [&] {
            for (int i = 0; i < 64; ++i) utils->AddTask(record, 100, 1);
        },
        1, 2);
    runUntil(2);
    // The adding task runs at 1 and 2 and is then removed, leaving 2 * 64 tasks. They are due at
    // 101 and 102, so `record` has not run.
    EXPECT_EQ(utils->timeTaskList.size(), 128u);
    EXPECT_TRUE(runs.empty());
}

}  // namespace
