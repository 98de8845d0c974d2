// Signals: handlers in connection order, connections that end them, and
// handlers that change the list while it runs.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/Signal.h"

namespace {

TEST(SignalTest, HandlersRunInOrderUntilTheirConnectionEnds) {
    engine::Signal<int> s;
    std::vector<int> seen;
    engine::Connection a = s.connect([&](int v) { seen.push_back(v); });
    std::optional<engine::Connection> b = s.connect([&](int v) { seen.push_back(v * 10); });
    s.emit(1);
    b.reset();  // destroyed: disconnected
    s.emit(2);
    a.disconnect();
    s.emit(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
    EXPECT_TRUE(s.empty());
}

TEST(SignalTest, ChangesDuringARunTakeEffectSafely) {
    engine::Signal<> s;
    std::vector<char> seen;
    engine::Connection second, added;
    // The first handler ends the second and connects a third: the second is not
    // called in this run, the third only from the next one.
    engine::Connection first = s.connect([&] {
        seen.push_back('a');
        second.disconnect();
        if (!added.connected()) added = s.connect([&] { seen.push_back('c'); });
    });
    second = s.connect([&] { seen.push_back('b'); });
    s.emit();
    s.emit();
    EXPECT_EQ(seen, (std::vector<char>{'a', 'a', 'c'}));
}

TEST(SignalTest, AConnectionOutlivingItsSignalIsHarmless) {
    engine::Connection c;
    int calls = 0;
    {
        auto s = std::make_unique<engine::Signal<>>();
        c = s->connect([&] { ++calls; });
        s->emit();
    }
    c.disconnect();  // the signal is gone: nothing to do, nothing touched
    EXPECT_EQ(calls, 1);

    // A handler that destroys the owner of the signal it runs in.
    auto owner = std::make_unique<engine::Signal<>>();
    engine::Connection self = owner->connect([&] {
        ++calls;
        owner.reset();
    });
    owner->emit();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(owner, nullptr);
}

}  // namespace
