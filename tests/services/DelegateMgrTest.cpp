/*
 * Exercises the event bus from subscription to delivery. A channel is picked by event type or
 * action name plus an optional extra key and target, and its handlers run in the order of their
 * places. The fixture's handlers append to one shared list of calls, so a test checks both who was
 * reached and in what order. Firing needs the game's initialised flag, which the fixture sets and
 * one test clears. The later tests cover awaitable handlers, changes made during a fire,
 * exceptions, and the cleanup of destroyed owners.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/async/CompletionSource.h"
#include "framework/RegistryFixture.h"
#include "framework/VornMono.h"
#include "services/AllDelegate.h"
#include "services/DelegateMgr.h"

namespace {

using Vorn::AllDelegate;
using Vorn::DelegateMgr;

// The bus tells owners apart by address; the name is there just to label recorded calls.
struct Owner : Vorn::IDelegate {
    explicit Owner(std::string n) : name(std::move(n)) {}
    std::string name;
};

class DelegateMgrTest : public RegistryFixture {
  protected:
    DelegateMgrTest() {
        bus = Game::AddMgr<DelegateMgr>(false);
        // Fires are refused while this is false, so it must be set before a test sends anything.
        Game::isInited = true;
        // Drops whatever setup logged, so tests can compare the log exactly.
        lines.clear();
    }
    // A plain handler that records "<owner>:<value>".
    auto recorder(const Owner& o) {
        // The owner is captured by reference and must outlive the subscription. The fixture's own
        // owners do, being members.
        return [this, &o](const AllDelegate::GameEnd& e) {
            calls.push_back(o.name + ":" + std::to_string(e.currentLevel));
        };
    }

    DelegateMgr* bus = nullptr;
    Owner a{"a"}, b{"b"}, c{"c"}, d{"d"};
    std::vector<std::string> calls;
};

TEST_F(DelegateMgrTest, FiresBeforeInitialisationAreRefused) {
    Game::isInited = false;
    // Subscribing is allowed before initialisation; the flag gates firing alone, as the last fire
    // of this test shows.
    bus->Sub<int>(&a, [&](int) { calls.push_back("int"); });
    bus->SubAcion(
        &a, [&] { calls.push_back("action"); }, "Go");

    bus->Fire(1);
    bus->FireAction("Go");
    engine::Task<> t = bus->FireAsync(1);

    EXPECT_TRUE(calls.empty());
    // A refused asynchronous fire returns a task that has already succeeded, so awaiting it
    // neither hangs nor throws.
    EXPECT_TRUE(t.isSucceeded());
    // One error line for each of the three refused fires.
    ASSERT_EQ(lines.size(), 3u);
    for (auto& l : lines) {
        EXPECT_EQ(l.kind, engine::LogKind::Error);
        EXPECT_EQ(l.text, "尚未初始化完成");
    }
    Game::isInited = true;
    bus->Fire(1);
    EXPECT_EQ(calls, std::vector<std::string>{"int"}) << "nothing was queued; the sub itself holds";
}

TEST_F(DelegateMgrTest, ExtraKeysAndTargetsNarrowTheChannel) {
    Owner target{"target"};
    bus->Sub<AllDelegate::GameEnd>(&a, recorder(a));
    bus->Sub<AllDelegate::GameEnd>(&b, recorder(b), "x");
    bus->Sub<AllDelegate::GameEnd>(&c, recorder(c), {}, &target);
    // Naming the game instance as target is the same as naming none: this handler is reached by
    // the fire with a null target.
    bus->Sub<AllDelegate::GameEnd>(&d, recorder(d), {}, Game::Instance());

    struct Case {
        std::string extra;
        Vorn::IDelegate* target;
        std::vector<std::string> reached;
    };
    // Extra key and target must both match. With "x" and the target together nobody is reached,
    // since b has the key without the target and c has the target without the key.
    const std::vector<Case> cases = {
        {"", nullptr, {"a:1", "d:1"}}, {"x", nullptr, {"b:1"}}, {"y", nullptr, {}},
        {"", &target, {"c:1"}},        {"x", &target, {}},
    };
    for (const auto& k : cases) {
        calls.clear();
        bus->Fire(AllDelegate::GameEnd{1, false, false}, k.extra, k.target);
        EXPECT_EQ(calls, k.reached) << "extra '" << k.extra << "'";
    }
    EXPECT_EQ(DelegateMgr::KeyOf<AllDelegate::GameEnd>("x").name, "GameEnd_x");
}

TEST_F(DelegateMgrTest, TypedAndNoArgumentEventsDoNotMeet) {
    bus->Sub<AllDelegate::GameEnd>(&a, recorder(a));
    // The action deliberately bears the event type's name, to show that equal names do not join
    // the two kinds of channel.
    bus->SubAcion(
        &a, [&] { calls.push_back("action"); }, "GameEnd");

    bus->Fire(AllDelegate::GameEnd{7});
    EXPECT_EQ(calls, std::vector<std::string>{"a:7"});
    calls.clear();
    bus->FireAction("GameEnd");
    EXPECT_EQ(calls, std::vector<std::string>{"action"});
}

TEST_F(DelegateMgrTest, ASecondHandlerOfOneOwnerUnderOneKeyIsRefused) {
    bus->Sub<AllDelegate::GameEnd>(&a, recorder(a));
    EXPECT_THROW(bus->Sub<AllDelegate::GameEnd>(
                     &a, [&](const AllDelegate::GameEnd&) { calls.push_back("second"); }),
                 engine::DuplicateKey);
    // The refused call leaves the first handler in place and working.
    bus->Fire(AllDelegate::GameEnd{1});
    EXPECT_EQ(calls, std::vector<std::string>{"a:1"});
}

TEST_F(DelegateMgrTest, OwnersAreWalkedInOrderAndANewcomerTakesTheLatestFreedPlace) {
    for (Owner* o : {&a, &b, &c}) bus->Sub<AllDelegate::GameEnd>(o, recorder(*o));
    bus->Fire(AllDelegate::GameEnd{1});
    bus->Fire(AllDelegate::GameEnd{2});
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "c:1", "a:2", "b:2", "c:2"}));

    calls.clear();
    bus->UnSub<AllDelegate::GameEnd>(&b);
    // Places run a, b, c. Removing b frees the middle one and d fills it, so the next walk is a,
    // d, c and not a, c, d.
    bus->Sub<AllDelegate::GameEnd>(&d, recorder(d));
    bus->Fire(AllDelegate::GameEnd{3});
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3", "d:3", "c:3"}));
}

TEST_F(DelegateMgrTest, UnSubAllAfterAPartialUnsubscribeRemovesTheRest) {
    bus->Sub<AllDelegate::GameEnd>(&a, recorder(a), "first");
    bus->Sub<AllDelegate::GameEnd>(&a, recorder(a), "second");
    bus->SubAcion(
        &a, [&] { calls.push_back("action"); }, "Go");
    bus->UnSub<AllDelegate::GameEnd>(&a, "first");
    // The owner stays known while it still has subscriptions under other keys.
    ASSERT_TRUE(bus->HasOwner(&a));

    bus->UnSubAll(&a);
    EXPECT_FALSE(bus->HasOwner(&a));
    bus->Fire(AllDelegate::GameEnd{1}, "second");
    bus->FireAction("Go");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bus->SubscriberCount(DelegateMgr::KeyOf<AllDelegate::GameEnd>("second")), 0u);

    // An owner the bus has never seen is accepted without an exception.
    bus->UnSubAll(&b);  // never subscribed
    lines.clear();
    // Removing a missing subscription logs one line naming the key, and does not throw.
    bus->UnSub<AllDelegate::GameEnd>(&a, "first");
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "<color=#8A0002>[Debug]</color>不存在delegate： GameEnd_first"});
}

TEST_F(DelegateMgrTest, FireAsyncCompletesAfterEveryAwaitableHandler) {
    // These two stay open until the test completes them, which lets it choose the order in which
    // the handlers finish.
    engine::CompletionSource<void> first, second;
    bus->Sub<AllDelegate::GameEnd>(&a, [&](const AllDelegate::GameEnd&) -> engine::Task<> {
        calls.push_back("a started");
        co_await first.task();
        calls.push_back("a done");
    });
    bus->Sub<AllDelegate::GameEnd>(&b, recorder(b));
    bus->Sub<AllDelegate::GameEnd>(&c, [&](const AllDelegate::GameEnd&) -> engine::Task<> {
        calls.push_back("c started");
        co_await second.task();
        calls.push_back("c done");
    });

    engine::Task<> all = bus->FireAsync(AllDelegate::GameEnd{4});
    // Each handler runs at once up to its first wait, and the plain handler of b runs in its turn
    // without waiting for a.
    EXPECT_EQ(calls, (std::vector<std::string>{"a started", "b:4", "c started"}));
    EXPECT_FALSE(all.isDone());
    // The last handler finishes first, yet the whole task stays open because a is still waiting.
    second.trySetResult();
    EXPECT_FALSE(all.isDone());
    // Completion resumes the waiting handler within this call, so the result can be checked on the
    // next line without pumping a loop.
    first.trySetResult();
    EXPECT_TRUE(all.isSucceeded());

    // Fire starts awaitable handlers and does not wait for them.
    calls.clear();
    engine::CompletionSource<void> later;
    // Clears the two awaitable handlers from the first half; b stays subscribed and must still be
    // reached.
    bus->UnSubAll(&a);
    bus->UnSubAll(&c);
    bus->Sub<AllDelegate::GameEnd>(&a, [&](const AllDelegate::GameEnd&) -> engine::Task<> {
        co_await later.task();
        calls.push_back("late");
    });
    bus->Fire(AllDelegate::GameEnd{5});
    EXPECT_EQ(calls, std::vector<std::string>{"b:5"});
    later.trySetResult();
    EXPECT_EQ(calls, (std::vector<std::string>{"b:5", "late"}));
}

TEST_F(DelegateMgrTest, ChangingTheFiredKeyFromAHandlerStopsTheFire) {
    bus->Sub<AllDelegate::GameEnd>(&a, [&](const AllDelegate::GameEnd&) {
        calls.push_back("a");
        // Removing even the running handler's own subscription changes the list being walked. The
        // walk then throws instead of going on, so b is not called.
        bus->UnSub<AllDelegate::GameEnd>(&a);
    });
    bus->Sub<AllDelegate::GameEnd>(&b, recorder(b));
    EXPECT_THROW(bus->Fire(AllDelegate::GameEnd{1}), engine::InvalidOperation);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});

    // Other keys may change freely.
    calls.clear();
    // This handler adds to another key while the int fire is running, which does not disturb that
    // walk.
    bus->Sub<int>(&c, [&](int) { bus->Sub<AllDelegate::GameEnd>(&c, recorder(c)); });
    bus->Fire(3);
    bus->Fire(AllDelegate::GameEnd{2});
    // The removal of a held despite the exception, leaving the first place free. So c runs before
    // b although it subscribed later.
    EXPECT_EQ(calls, (std::vector<std::string>{"c:2", "b:2"})) << "c took the place a left";
}

// The bus does not catch the exception: b is skipped and the caller of Fire sees the original
// error.
TEST_F(DelegateMgrTest, AThrowingHandlerStopsTheWalkAndReachesTheFirer) {
    bus->Sub<int>(&a, [](int) { throw std::runtime_error("boom"); });
    bus->Sub<int>(&b, [&](int) { calls.push_back("b"); });
    EXPECT_THROW(bus->Fire(1), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

class Listener : public Vorn::VornMono {};

TEST_F(DelegateMgrTest, ADestroyedComponentLosesItsSubscriptions) {
    Listener* l = world.createObject("listener")->addComponent<Listener>();
    bus->Sub<int>(l, [&](int) { calls.push_back("l"); });
    // No unsubscribe call is made here. Destroying the object must drop the handler by itself, or
    // the bus would keep one whose owner is gone.
    world.destroyImmediate(&l->gameObject());
    bus->Fire(1);
    EXPECT_TRUE(calls.empty());

    bus->Sub<int>(&a, [&](int) { calls.push_back("a"); });
    bus->Dispose();
    // Firing after disposal is harmless and reaches nobody.
    bus->Fire(1);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
