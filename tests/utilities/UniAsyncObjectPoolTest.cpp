// Async object pool: renting awaits a creation only when nothing is idle,
// default callbacks toggle the object, preloading creates one at a time in
// batches, shrinking and clearing destroy the oldest, disposal refuses use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/async/CompletionSource.h"
#include "engine_async/AsyncFixture.h"
#include "utilities/UniAsyncObjectPool.h"

using ETModel::Vornix::UniAsyncObjectPool;

namespace {

// Carries nothing of its own; the tests only need a component whose game object can be switched on
// and off and destroyed.
class Item : public engine::Component {};

class AsyncPoolTest : public AsyncFixture {
  protected:
    AsyncPoolTest() { engine::World::setCurrent(&world); }
    // This body runs before the members are destroyed, so the current world is unset while `world`
    // still exists.
    ~AsyncPoolTest() override { engine::World::setCurrent(nullptr); }

    // Each creation waits until the test completes it, so the order is visible.
    engine::Task<Item*> create() {
        // `pending` counts creations started but not finished and `maxPending` keeps its peak, so
        // a test can tell whether two creations ever overlapped.
        ++pending;
        maxPending = std::max(maxPending, pending);
        // The stored copy and the returned task share one state: completing the copy later
        // finishes the task the pool is waiting on.
        engine::CompletionSource<Item*> source;
        sources.push_back(source);
        return source.task();
    }
    void finishCreations() {
        // Completing a source can let the pool go on and call create() again, which pushes to
        // `sources`. So the source is copied out and erased, and `pending` lowered, before the
        // result is set; otherwise the next creation would look like an overlap. The loop then
        // picks up sources added meanwhile.
        while (!sources.empty()) {
            auto s = sources.front();
            sources.erase(sources.begin());
            --pending;
            s.trySetResult(
                world.createObject("item" + std::to_string(made++))->addComponent<Item>());
        }
    }
    // The factory captures only `this` and reaches the members declared below when it is called,
    // not when the pool is built.
    UniAsyncObjectPool<Item*> pool{[this] { return create(); }};

    engine::World world;
    std::vector<engine::CompletionSource<Item*>> sources;
    int pending = 0, maxPending = 0, made = 0;
};

TEST_F(AsyncPoolTest, RentAwaitsOneCreationThenReusesWhatWasReturned) {
    auto rent = pool.RentAsync();
    // Nothing is idle yet, so the rent stays open until the test completes the creation.
    EXPECT_FALSE(rent.isDone());
    finishCreations();
    Item* item = rent.result();
    EXPECT_TRUE(item->gameObject().activeSelf());

    pool.Return(item);
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_FALSE(item->gameObject().activeSelf());  // idle objects are inactive
    auto again = pool.RentAsync();
    // With an idle object the task is already finished on return, without a frame or a second
    // creation.
    ASSERT_TRUE(again.isDone());
    EXPECT_EQ(again.result(), item);
    EXPECT_TRUE(item->gameObject().activeSelf());
    EXPECT_EQ(made, 1);
}

TEST_F(AsyncPoolTest, CallbacksRunAroundTheDefaultSteps) {
    std::vector<std::string> seen;
    UniAsyncObjectPool<Item*> logged(
        [this] { return create(); }, true,
        [&](Item* const& i) {
            seen.push_back(std::string("rent ") + (i->gameObject().activeSelf() ? "on" : "off"));
        },
        [&](Item* const& i) {
            seen.push_back(std::string("return ") + (i->gameObject().activeSelf() ? "on" : "off"));
        });
    auto* item = world.createObject("x")->addComponent<Item>();
    // Return accepts an object the pool never created, so the rent that follows finds it idle and
    // starts no creation.
    logged.Return(item);
    (void)logged.RentAsync();
    // On return the default deactivation came first; on rent the activation comes last.
    EXPECT_EQ(seen, (std::vector<std::string>{"return off", "rent off"}));
}

TEST_F(AsyncPoolTest, PreloadCreatesOneAtATimeInBatches) {
    auto preload = pool.PreloadAsync(10, 3);
    // The bound of 20 rounds turns a preload that never ends into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 20 && !preload.isDone(); ++i) {
        finishCreations();
        frame();
    }
    ASSERT_TRUE(preload.isSucceeded());
    EXPECT_EQ(pool.Count(), 10);
    EXPECT_EQ(made, 10);
    // A batch of three still awaits each creation before starting the next, so the peak is one and
    // not three.
    EXPECT_EQ(maxPending, 1);
    EXPECT_TRUE(pool.PreloadAsync(4, 3).isSucceeded());  // enough idle already
    EXPECT_EQ(made, 10);
}

TEST_F(AsyncPoolTest, ANewerPreloadCancelsTheRunningOne) {
    auto first = pool.PreloadAsync(10, 2);
    // Starts while the first preload is still waiting for a creation, as nothing has been
    // completed yet.
    auto second = pool.PreloadAsync(3, 3);
    for (int i = 0; i < 20 && !(first.isDone() && second.isDone()); ++i) {
        finishCreations();
        frame();
    }
    // A cancelled preload also ends as succeeded, so its status does not tell a caller that it
    // stopped short; only Count() does.
    EXPECT_TRUE(first.isSucceeded());
    EXPECT_TRUE(second.isSucceeded());
    EXPECT_LT(pool.Count(), 10);  // the first stopped before another batch
}

TEST_F(AsyncPoolTest, ShrinkKeepsTheRatioOrTheMinimumAndDestroysTheOldest) {
    struct Case {
        int idle;
        int kept;
    };
    // With ratio 0.5 and minimum 2, nine idle objects give 4.5, cut to 4, while three give 1.5,
    // cut to 1 and raised to the minimum of 2.
    for (Case c : {Case{9, 4}, Case{3, 2}}) {
        UniAsyncObjectPool<Item*> p([this] { return create(); });
        // A Ref compares equal to null once its object is destroyed, so the check below can ask
        // about objects that are gone.
        std::vector<engine::Ref<Item>> items;
        for (int i = 0; i < c.idle; ++i) {
            items.emplace_back(world.createObject("i")->addComponent<Item>());
            p.Return(items.back().get());
        }
        p.Shrink(0.5f, 2, false);
        world.flushDestroyed();
        EXPECT_EQ(p.Count(), c.kept);
        // Objects were returned in index order, so the oldest have the lowest indexes: of nine, 0
        // to 4 are gone and 5 to 8 remain.
        for (int i = 0; i < c.idle; ++i)
            EXPECT_EQ(items[i] == nullptr, i < c.idle - c.kept) << "item " << i;
    }
}

TEST_F(AsyncPoolTest, ClearAndDisposeEmptyThePoolAndDisposalRefusesUse) {
    auto* a = world.createObject("a")->addComponent<Item>();
    int rents = 0;
    pool.OnBeforeRent.add([&](Item* const&) { ++rents; });
    pool.Return(a);
    pool.Clear(true);
    // Nobody rented here: clearing with `true` ran the rent callback for the one idle object.
    EXPECT_EQ(rents, 1);
    EXPECT_EQ(pool.Count(), 0);

    pool.Return(world.createObject("b")->addComponent<Item>());
    pool.Dispose();
    // A second disposal must change nothing and must not throw.
    pool.Dispose();
    EXPECT_EQ(pool.Count(), 0);
    // The rent call itself does not throw; the error is kept in the task and comes out of
    // result(). Return has no task and throws directly.
    auto rent = pool.RentAsync();
    EXPECT_THROW(rent.result(), engine::ObjectDisposed);
    try {
        pool.Return(a);
        ADD_FAILURE();
    } catch (const engine::ObjectDisposed& e) {
        EXPECT_STREQ(e.what(), "ObjectPool was already disposed.");
    }
}

TEST_F(AsyncPoolTest, MissingInstanceAndMissingCreationAreErrors) {
    EXPECT_THROW(pool.Return(nullptr), engine::InvalidArgument);
    pool.setCreateInstanceAsync(nullptr);
    auto rent = pool.RentAsync();
    try {
        rent.result();
        ADD_FAILURE();
    } catch (const engine::InvalidOperation& e) {
        // The message is the text of the condition that failed.
        EXPECT_STREQ(e.what(), "createInstanceAsync != null");
    }
    // The same absent factory that makes a rent fail does not make the preload fail.
    auto preload = pool.PreloadAsync(3, 1);
    EXPECT_TRUE(preload.isSucceeded());  // a failed batch ends the preload quietly
    EXPECT_EQ(pool.Count(), 0);
}

}  // namespace
