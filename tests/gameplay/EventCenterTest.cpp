/*
 * Exercises the static message table that connects gameplay code: listeners are added under a
 * message type, and a broadcast calls them in order with its arguments. The first listener added
 * fixes a message's signature, and later calls must match it until the entry is gone. Listeners
 * end by explicit removal, through a Connection, with their component, or when the table is
 * cleared. The table outlives a single test, so the fixture empties it before and after each one.
 * Most checks read the shared `calls` list, which records who was called, in what order and with
 * which value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "gameplay/EventCenter.h"

namespace {

// Writes its name, and the argument if there is one, to a list it does not own. Its three methods
// have different signatures, which the mismatch tests rely on.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnEvent() { calls->push_back(name); }
    void OnProgress(int v) { calls->push_back(name + ":" + std::to_string(v)); }
    void OnFire(engine::Vec2 d) {
        // Only the whole part of x is recorded, so (3, 0) appears as "a:3".
        calls->push_back(name + ":" + std::to_string(static_cast<int>(d.x)));
    }
};

class EventCenterTest : public ::testing::Test {
  protected:
    EventCenterTest() { EventCenter::Clear(); }
    // The body runs before the members are destroyed, so the table lets go of a and b while they
    // still exist.
    ~EventCenterTest() override { EventCenter::Clear(); }

    // Returns the text of the error so that whole messages can be compared. Only InvalidOperation
    // is caught; another exception type would escape and fail the test.
    std::string errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const engine::InvalidOperation& e) {
            return e.what();
        }
        return "no error";
    }

    // Both listeners write to this one list, so it also shows the order between them.
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
};

TEST_F(EventCenterTest, ListenersAreCalledInOrderAndRemovedByTargetAndOperation) {
    EventCenter::AddListener(MessageType::UpdateProgress, &a, &Listener::OnProgress);
    EventCenter::AddListener(MessageType::UpdateProgress, &b, &Listener::OnProgress);
    EventCenter::AddListener(MessageType::UpdateProgress, &a, &Listener::OnProgress);
    EventCenter::Broadcast(MessageType::UpdateProgress, 40);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:40", "b:40", "a:40"}));

    calls.clear();
    // A newly built CallBack matches the stored one, because target and operation are compared.
    // With a, b, a registered, dropping the last match leaves a, b; dropping the first would leave
    // b, a.
    EventCenter::RemoveListener(MessageType::UpdateProgress,
                                CallBack<int>(&a, &Listener::OnProgress));
    EventCenter::Broadcast(MessageType::UpdateProgress, 41);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:41", "b:41"})) << "the last occurrence goes";

    // A listener that was never added changes nothing.
    Listener c{&calls, "c"};
    // The message has listeners of the same signature, so an unknown one is simply ignored.
    // Removing from a message without an entry is an error instead, as the next test shows.
    EventCenter::RemoveListener(MessageType::UpdateProgress,
                                CallBack<int>(&c, &Listener::OnProgress));
    EXPECT_EQ(EventCenter::ListenerCount(MessageType::UpdateProgress), 2u);

    // Nobody listens: nothing happens.
    EXPECT_NO_THROW(EventCenter::Broadcast(MessageType::MultipleCoin));
}

TEST_F(EventCenterTest, SignatureMismatchesRaiseTheFixedMessages) {
    // These two entries fix the signatures that the cases run against: no argument for GameStart,
    // a Vec2 for Fire. GamePause is left without an entry on purpose.
    EventCenter::AddListener(MessageType::GameStart, &a, &Listener::OnEvent);
    EventCenter::AddListener(MessageType::Fire, &a, &Listener::OnFire);

    struct Case {
        std::function<void()> act;
        std::string message;
    };
    // One case for each way to fail: broadcasting, adding and removing with the wrong signature,
    // and removing from a message that has no entry. The texts are compared in full, including the
    // type names Int32 and Vec2.
    const std::vector<Case> cases = {
        {[] { EventCenter::Broadcast(MessageType::Fire); },
         "广播事件错误：事件Fire对应委托具有不同的类型"},
        {[this] { EventCenter::AddListener(MessageType::GameStart, &a, &Listener::OnProgress); },
         "尝试为事件GameStart添加不同类型的委托，当前事件所对应的委托是CallBack，要添加的委托类型为"
         "CallBack<Int32>"},
        {[this] {
             EventCenter::RemoveListener(MessageType::Fire, CallBack<>(&a, &Listener::OnEvent));
         },
         "移除监听错误：尝试为事件Fire移除不同类型的委托，当前委托类型为CallBack<Vec2>"
         "，要移除的委托类型为CallBack"},
        {[this] {
             EventCenter::RemoveListener(MessageType::GamePause,
                                         CallBack<>(&a, &Listener::OnEvent));
         },
         "移除监听错误：没有事件码GamePause"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.act), c.message);

    // Nothing changed: the original listeners still answer.
    EventCenter::Broadcast(MessageType::GameStart);
    EventCenter::Broadcast(MessageType::Fire, engine::Vec2{3, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a:3"}));
}

TEST_F(EventCenterTest, RemovingTheLastListenerDeletesTheEntry) {
    EventCenter::AddListener(MessageType::GamePause, &a, &Listener::OnEvent);
    EventCenter::RemoveListener(MessageType::GamePause, CallBack<>(&a, &Listener::OnEvent));
    EXPECT_EQ(EventCenter::ListenerCount(MessageType::GamePause), 0u);
    // The first removal emptied the entry and deleted it, so the same call now fails for want of
    // an entry.
    EXPECT_EQ(errorOf([this] {
                  EventCenter::RemoveListener(MessageType::GamePause,
                                              CallBack<>(&a, &Listener::OnEvent));
              }),
              "移除监听错误：没有事件码GamePause");
    // With the entry gone, another signature may take the message.
    EventCenter::AddListener(MessageType::GamePause, &a, &Listener::OnProgress);
    // The int argument is accepted because OnProgress is now the listener that fixes the
    // signature.
    EventCenter::Broadcast(MessageType::GamePause, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"a:1"});
}

TEST_F(EventCenterTest, ASubscriptionEndsWithItsConnection) {
    {
        // The connections live in this block, so leaving it ends the ones still active. The values
        // 1, 2 and 3 mark which broadcast each call came from.
        engine::Connection first = EventCenter::Subscribe(MessageType::Fire, &a, &Listener::OnFire);
        engine::Connection second =
            EventCenter::Subscribe(MessageType::Fire, &b, &Listener::OnFire);
        EventCenter::Broadcast(MessageType::Fire, engine::Vec2{1, 0});
        first.disconnect();
        first.disconnect();  // once is enough
        EventCenter::Broadcast(MessageType::Fire, engine::Vec2{2, 0});
        // Moving hands the subscription over without ending it, so b still hears the third
        // broadcast. It ends when `moved` leaves the block.
        engine::Connection moved = std::move(second);
        EventCenter::Broadcast(MessageType::Fire, engine::Vec2{3, 0});
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "b:2", "b:3"}));
    EXPECT_EQ(EventCenter::ListenerCount(MessageType::Fire), 0u);

    // A connection outliving its listener's removal, or the whole table, ends quietly.
    engine::Connection removedByHand =
        EventCenter::Subscribe(MessageType::GameStart, &a, &Listener::OnEvent);
    engine::Connection cleared =
        EventCenter::Subscribe(MessageType::GameReset, &a, &Listener::OnEvent);
    EventCenter::AddListener(MessageType::GameStart, &b, &Listener::OnEvent);
    // Takes away the listener behind removedByHand while its connection still exists. The Clear
    // that follows does the same to the other connection.
    EventCenter::RemoveListener(MessageType::GameStart, &a, &Listener::OnEvent);
    EventCenter::Clear();
    // Reuses the message with an int signature. Disconnecting `cleared`, which was made for a
    // listener without arguments, must then neither raise a mismatch error nor remove this new
    // listener.
    EventCenter::AddListener(MessageType::GameReset, &b, &Listener::OnProgress);
    EXPECT_NO_THROW(removedByHand.disconnect());
    EXPECT_NO_THROW(cleared.disconnect());
    EXPECT_EQ(EventCenter::ListenerCount(MessageType::GameReset), 1u) << "another signature stays";
}

// A component's listeners go when it does, and when its whole world is torn down, so a
// later broadcast never reaches a freed component.
TEST_F(EventCenterTest, ComponentsKeepTheirSubscriptionsUntilTheyAreDestroyed) {
    struct Hearing : engine::Component {
        std::vector<std::string>* log = nullptr;
        void onAwake() override {
            // Ties the subscription to the component's life, so no code here has to disconnect it.
            keepUntilDestroyed(
                EventCenter::Subscribe(MessageType::GamePause, this, &Hearing::Heard));
        }
        // Broadcasts while the component is going away, which shows that its own subscription is
        // still active at this point and ends only afterwards.
        void onDestroy() override { EventCenter::Broadcast(MessageType::GamePause); }
        void Heard() { log->push_back(gameObject().name()); }
    };
    engine::World world;
    auto add = [&](const char* name) {
        auto* h = world.createObject(name)->addComponent<Hearing>();
        // Set after the component is added, so it must be in place before the first broadcast:
        // Heard uses the pointer without a check.
        h->log = &calls;
        return h;
    };
    Hearing* first = add("first");
    add("second");
    // The broadcast made in onDestroy reaches both components and records "first" and "second".
    // The one after it reaches only "second".
    world.destroyImmediate(&first->gameObject());
    EventCenter::Broadcast(MessageType::GamePause);
    EXPECT_EQ(EventCenter::ListenerCount(MessageType::GamePause), 1u);
    {
        // The message table is shared between worlds, so when this world goes, the broadcast of
        // its component is also heard by "second" in the outer world. That adds "second" and then
        // "third".
        engine::World other;  // a second world's component, torn down with its world
        other.createObject("third")->addComponent<Hearing>()->log = &calls;
    }
    // Adds the last "second", from that component's own onDestroy. The broadcast after it finds no
    // listener and records nothing.
    world.destroyAll();
    EXPECT_EQ(EventCenter::ListenerCount(MessageType::GamePause), 0u);
    EventCenter::Broadcast(MessageType::GamePause);
    // Each one still hears the broadcast made while it is being destroyed.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first", "second", "second", "second", "third", "second"}));
}

TEST_F(EventCenterTest, ChangesDuringABroadcastTakeEffectFromTheNextOne) {
    CallBack<> self;
    // A keyed callback is identified by its key instead of its function, so the empty lambda in
    // the removal below still matches this one. The OnEvent listener on the same target is not
    // mistaken for it.
    self = CallBack<>::keyed(&a, [&] {
        calls.push_back("self");
        EventCenter::RemoveListener(MessageType::GameReset, CallBack<>::keyed(&a, [] {}));
        EventCenter::AddListener(MessageType::GameReset, &b, &Listener::OnEvent);
    });
    EventCenter::AddListener(MessageType::GameReset, self);
    EventCenter::AddListener(MessageType::GameReset, &a, &Listener::OnEvent);

    // The callback removes itself and adds b while the broadcast is running. This round still goes
    // through the listeners it began with, self and a; the next one finds a and b.
    EventCenter::Broadcast(MessageType::GameReset);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "a"}));
    calls.clear();
    EventCenter::Broadcast(MessageType::GameReset);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventCenterTest, AThrowingListenerStopsTheBroadcast) {
    EventCenter::AddListener(MessageType::GameFail,
                             CallBack<>([] { throw std::runtime_error("boom"); }));
    EventCenter::AddListener(MessageType::GameFail, &a, &Listener::OnEvent);
    // The exception passes through Broadcast to the caller, and a, which comes after the throwing
    // listener, is not reached.
    EXPECT_THROW(EventCenter::Broadcast(MessageType::GameFail), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventCenterTest, BroadcastsReachTheEventLog) {
    // Capture is a global switch. It is turned off and emptied again before the first ASSERT,
    // because a failed ASSERT leaves the test at once and would keep it on for later tests.
    engine::EventLog::setCapture(true);
    engine::EventLog::clearCaptured();
    EventCenter::AddListener(MessageType::UpdateProgress, &a, &Listener::OnProgress);
    EventCenter::Broadcast(MessageType::UpdateProgress, 40);
    auto lines = engine::EventLog::captured();
    engine::EventLog::setCapture(false);
    engine::EventLog::clearCaptured();
    ASSERT_EQ(lines.size(), 1u);
    auto j = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(j["kind"], "message");
    EXPECT_EQ(j["name"], "UpdateProgress");
    // The arguments are logged as a JSON array, in which 40 stays a number.
    EXPECT_EQ(j["args"], nlohmann::json::array({40}));
}

}  // namespace
