/*
 * Drives a state machine whose entry, exit and activation actions may be plain functions or
 * coroutines, and compares the recorded trace with the expected order. The fixture's log() and
 * slow() build such actions; slow() spans one frame, which leaves a transition half done so that a
 * test can look at it, fire again or destroy the machine. Queued mode holds a new trigger until
 * the running transition ends, while Immediate mode runs it on the spot. Other tests cover
 * triggers that are not permitted, the graph text and enum names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AsyncFixture.h"
#include "engine/async/CompletionSource.h"
#include "engine/fsm/StateMachine.h"

using engine::FiringMode;
using engine::Task;

namespace {

enum class St { A, B, C };
// Unnamed has no case in describeEnum below, so it shows how a trigger without a name is printed.
enum class Tr { Go, Next, Back, Unnamed = 9 };

std::string_view describeEnum(St s) {
    return s == St::A ? "A" : s == St::B ? "B" : "C";
}
std::string_view describeEnum(Tr t) {
    switch (t) {
        case Tr::Go:
            return "Go";
        case Tr::Next:
            return "Next";
        case Tr::Back:
            return "Back";
        default:
            return "?";
    }
}

using Machine = engine::StateMachine<St, Tr>;

}  // namespace

class StateMachineTest : public AsyncFixture {
  protected:
    std::vector<std::string> trace;
    // The action runs long after this call returns, so the closure keeps its own copy of text.
    auto log(std::string text) {
        return [this, text] { trace.push_back(text); };
    }
    // An awaitable action that finishes one frame later.
    auto slow(std::string text) {
        // After the suspension the coroutine still reads this and text from the closure, so
        // whoever stores the action must keep it alive until its task is done.
        return [this, text]() -> Task<> {
            trace.push_back(text + " begin");
            co_await engine::nextFrame();
            trace.push_back(text + " end");
        };
    }
};

TEST_F(StateMachineTest, TransitionRunsActionsInOrderAndAwaitsEachAction) {
    Machine m(St::A, FiringMode::Immediate);
    m.Configure(St::A)
        .Permit(Tr::Go, St::B)
        .OnExit(log("A exit"))
        .OnDeactivate(log("A deactivate"));
    m.Configure(St::B)
        .OnEntry(slow("B entry 1"))
        .OnEntry([this](const engine::Transition<St, Tr>& t) {
            trace.push_back(t.source == St::A && t.trigger == Tr::Go ? "B entry 2 from A" : "?");
        })
        .OnActivate(slow("B activate"))
        .OnActivate(log("B activate 2"));

    auto task = m.FireAsync(Tr::Go);
    EXPECT_EQ(m.State(), St::B);  // the state changes before the entry actions
    EXPECT_EQ(trace, (std::vector<std::string>{"A deactivate", "A exit", "B entry 1 begin"}));
    frame();
    // One frame finishes the first entry action, runs the second and starts the first activation,
    // which suspends in turn; the next frame completes the rest.
    EXPECT_EQ(trace.back(), "B activate begin");
    EXPECT_FALSE(task.isDone());
    frame();
    EXPECT_TRUE(task.isSucceeded());
    EXPECT_EQ(trace,
              (std::vector<std::string>{"A deactivate", "A exit", "B entry 1 begin",
                                        "B entry 1 end", "B entry 2 from A", "B activate begin",
                                        "B activate end", "B activate 2"}));
}

TEST_F(StateMachineTest, QueuedFireWaitsForTheRunningTransitionAndCompletesOnceQueued) {
    Machine m(St::A, FiringMode::Queued);
    m.Configure(St::A).Permit(Tr::Go, St::B);
    m.Configure(St::B).Permit(Tr::Next, St::C).OnEntry(slow("B entry"));
    m.Configure(St::C).Permit(Tr::Back, St::A).OnEntry(log("C entry"));
    // Configuring A a second time adds to what was set before: the permit for Go is still there.
    m.Configure(St::A).OnEntry(log("A entry"));

    auto first = m.FireAsync(Tr::Go);
    auto second = m.FireAsync(Tr::Next);
    m.Fire(Tr::Back);
    // This task stands for the queuing alone, so it is done although the machine is still in B and
    // Next has not run.
    EXPECT_TRUE(second.isDone());
    EXPECT_EQ(m.State(), St::B);
    EXPECT_EQ(trace, std::vector<std::string>{"B entry begin"});

    // Ends the entry action of B, after which both queued triggers run within the same tick: Next
    // leads to C and Back leads to A.
    frame();
    EXPECT_EQ(trace,
              (std::vector<std::string>{"B entry begin", "B entry end", "C entry", "A entry"}));
    EXPECT_EQ(m.State(), St::A);
    EXPECT_TRUE(first.isSucceeded());
}

TEST_F(StateMachineTest, ImmediateFireNestsInsideTheRunningTransition) {
    Machine m(St::A, FiringMode::Immediate);
    m.Configure(St::A).Permit(Tr::Go, St::B);
    m.Configure(St::B).Permit(Tr::Next, St::C).OnEntry([&] {
        trace.push_back("B entry");
        // Runs the whole transition to C before returning. The outer transition then goes on with
        // the activation of B, although the state is already C.
        m.Fire(Tr::Next);
        trace.push_back("B entry done");
    });
    m.Configure(St::B).OnActivate(log("B activate"));
    m.Configure(St::C).OnEntry(log("C entry"));

    m.Fire(Tr::Go);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"B entry", "C entry", "B entry done", "B activate"}));
    EXPECT_EQ(m.State(), St::C);
}

TEST_F(StateMachineTest, UnpermittedTriggerIsAnInvalidOperation) {
    Machine m(St::A, FiringMode::Queued);
    m.Configure(St::A).Permit(Tr::Go, St::B);
    EXPECT_TRUE(m.CanFire(Tr::Go));
    EXPECT_FALSE(m.CanFire(Tr::Back));
    EXPECT_THROW(m.Fire(Tr::Back), engine::InvalidOperation);
    // FireAsync does not throw at the call as Fire does; the same error is kept in the task until
    // result() is asked for.
    auto task = m.FireAsync(Tr::Back);
    EXPECT_THROW(task.result(), engine::InvalidOperation);
    EXPECT_EQ(m.State(), St::A);
    // A trigger can have one target per state. The refused permit changes nothing, as Go still
    // leads to B below.
    EXPECT_THROW(m.Configure(St::A).Permit(Tr::Go, St::C), engine::DuplicateKey);

    // The machine still works afterwards: the queue was not left blocked.
    m.Fire(Tr::Go);
    EXPECT_EQ(m.State(), St::B);
}

TEST_F(StateMachineTest, QueuedTriggerNotPermittedAtItsTurnIsLoggedAndTheQueueGoesOn) {
    Machine m(St::A, FiringMode::Queued);
    m.Configure(St::A).Permit(Tr::Go, St::B);
    m.Configure(St::B).Permit(Tr::Next, St::C).OnEntry([&] {
        m.Fire(Tr::Go);  // permitted nowhere once its turn comes
        m.Fire(Tr::Next);
    });
    // Go and Next are queued from the entry action of B. Go comes up while the machine is in B,
    // which permits only Next, so it is logged and dropped, and Next still leads to C.
    m.Fire(Tr::Go);
    EXPECT_EQ(m.State(), St::C);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Go"), std::string::npos);
}

TEST_F(StateMachineTest, SetStateRunsNoActionAndModeCanChange) {
    Machine m(St::A, FiringMode::Queued);
    m.Configure(St::B).OnEntry(log("B entry")).OnActivate(log("B activate"));
    m.Configure(St::A).OnExit(log("A exit"));
    // Neither the exit action of A nor the entry and activation of B may run, which is why all
    // three are set up to leave a trace.
    m.SetState(St::B);
    EXPECT_EQ(m.State(), St::B);
    EXPECT_TRUE(trace.empty());
    m.SetFiringMode(FiringMode::Immediate);
    EXPECT_EQ(m.GetFiringMode(), FiringMode::Immediate);
}

TEST_F(StateMachineTest, MachineDestroyedDuringATransitionIsNotTouchedAgain) {
    auto m = std::make_unique<Machine>(St::A, FiringMode::Queued);
    m->Configure(St::A).Permit(Tr::Go, St::B);
    m->Configure(St::B).OnEntry(slow("B entry")).OnActivate(log("B activate"));
    auto task = m->FireAsync(Tr::Go);
    // The entry action is suspended here. It still finishes in the next frame, but the transition
    // must stop there, so the activation of B never appears.
    m.reset();
    frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"B entry begin", "B entry end"}));
}

TEST_F(StateMachineTest, DotGraphNamesStatesAndTransitions) {
    Machine m(St::A, FiringMode::Queued);
    m.Configure(St::A).Permit(Tr::Go, St::B).Permit(Tr::Unnamed, St::C);
    m.Configure(St::B).Permit(Tr::Back, St::A);
    const std::string dot = m.ToDotGraph();
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(dot.rfind("digraph {", 0), 0u);
    EXPECT_NE(dot.find("\"A\" -> \"B\" [label=\"Go\"];"), std::string::npos);
    EXPECT_NE(dot.find("\"A\" -> \"C\" [label=\"?\"];"), std::string::npos);
    EXPECT_NE(dot.find("\"B\" -> \"A\" [label=\"Back\"];"), std::string::npos);
    // C was never configured and is known only as a target, yet it must be listed as a node.
    EXPECT_NE(dot.find("  \"C\";"), std::string::npos);
}

// Bare has no describeEnum, so the name is its underlying number, sign included.
TEST(EnumNameTest, FallsBackToTheValue) {
    enum class Bare { X = -1, Y = 7 };
    EXPECT_EQ(engine::enumName(Bare::X), "-1");
    EXPECT_EQ(engine::enumName(Bare::Y), "7");
    EXPECT_EQ(engine::enumName(Tr::Back), "Back");
}
