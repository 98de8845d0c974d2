/*
 * Drives state machines built on small enums and records what their actions do in a trace, so that
 * the order of entry and activation can be compared as text. Any binds a trigger to the state
 * being configured, and FireAny or FireAnyAsync then moves the machine there from whatever state
 * it is in. Asynchronous transitions advance when a test calls frame(), which makes the number of
 * frames they take part of what is checked. The later tests cover refused triggers, the default
 * trigger fired on activation, and the graph text.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine_async/AsyncFixture.h"
#include "framework/Log.h"
#include "services/MyFsm.h"
#include "services/StateMachineEx.h"

using engine::FiringMode;
using engine::Task;
using Vorn::MyFsm;
namespace Ex = Vorn::StateMachineEx;

namespace {

// Shaped like a window's machine.
enum class WinState { Any = -1, Closed = 1, Showed = 2 };
enum class WinTrigger { Default = -1, Close = 1, Show = 2 };

// Shaped like the game process machine (a part of it).
enum class Phase { _Any = -1, GameEntry = 0, MainMenu = 1, Playing = 2 };
// MainMenu holds the value 0, so a zero-valued trigger means MainMenu and not Default, which is
// -1. The test of OnActiveFireDefault depends on this numbering.
enum class PhaseTrigger { Default = -1, MainMenu = 0, GameStart = 1 };

// Sits in the same namespace as the enum, where argument-dependent lookup finds it. The
// refused-trigger test expects the text returned here in the log line.
std::string_view describeEnum(PhaseTrigger t) {
    switch (t) {
        case PhaseTrigger::Default:
            return "Default";
        case PhaseTrigger::MainMenu:
            return "MainMenu";
        case PhaseTrigger::GameStart:
            return "GameStart";
    }
    return "?";
}
std::string_view describeEnum(WinState s) {
    return s == WinState::Any ? "Any" : s == WinState::Closed ? "Closed" : "Showed";
}
std::string_view describeEnum(WinTrigger t) {
    return t == WinTrigger::Show ? "Show" : t == WinTrigger::Close ? "Close" : "Default";
}

}  // namespace

// Both states get an entry action that takes half a second and an activation that takes one more
// frame, so a transition that failed to await either would show in the trace.
class WindowFsmTest : public AsyncFixture {
  protected:
    WindowFsmTest() {
        for (WinState s : {WinState::Closed, WinState::Showed}) {
            // Copied into the actions below, since they run long after this iteration's string is
            // gone.
            const std::string name(describeEnum(s));
            Ex::Any(fsm.Configure(s), s == WinState::Closed ? WinTrigger::Close : WinTrigger::Show)
                .OnEntry([this, name]() -> Task<> {
                    trace.push_back(name + " entry");
                    co_await engine::delaySeconds(0.5);
                    trace.push_back(name + " entry done");
                })
                .OnActivate([this, name]() -> Task<> {
                    co_await engine::nextFrame();
                    trace.push_back(name + " activate done");
                });
        }
    }

    // The arguments are the state that stands for any state, the state the machine starts in, and
    // the firing mode.
    MyFsm<WinState, WinTrigger> fsm{WinState::Any, WinState::Closed, FiringMode::Queued};
    std::vector<std::string> trace;
};

TEST_F(WindowFsmTest, ClosingAClosedWindowDoesNothing) {
    // The machine already is in Closed and the last argument does not ask for re-entry, so the
    // task is complete on return without a single frame.
    auto task = fsm.FireAnyAsync(WinTrigger::Close, false, false);
    EXPECT_TRUE(task.isSucceeded());
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(fsm.State(), WinState::Closed);
}

TEST_F(WindowFsmTest, ShowingAwaitsEntryThenActivation) {
    // The entry action runs up to its first await inside this call, so its first trace line is
    // there before any frame passes.
    auto task = fsm.FireAnyAsync(WinTrigger::Show, false, false);
    EXPECT_EQ(fsm.GetFiringMode(), FiringMode::Queued);
    EXPECT_EQ(trace, std::vector<std::string>{"Showed entry"});
    // At 0.02 s a frame, 25 frames make up the 0.5 s. The entry ends on the last of them and
    // activation starts, but that waits for a further frame, so the task finishes on frame 26.
    for (int i = 0; i < 25; ++i) frame();  // 0.5 s of game time
    EXPECT_EQ(trace, (std::vector<std::string>{"Showed entry", "Showed entry done"}));
    EXPECT_FALSE(task.isDone());
    frame();
    EXPECT_TRUE(task.isSucceeded());
    EXPECT_EQ(trace.back(), "Showed activate done");
    EXPECT_EQ(fsm.State(), WinState::Showed);
}

class MyFsmTest : public AsyncFixture {
  protected:
    std::vector<std::string> trace;
    // Makes a synchronous action that appends the text. The text is copied into it, while the
    // trace is reached through the fixture, which outlives the machines local to a test.
    auto log(std::string text) {
        return [this, text] { trace.push_back(text); };
    }
};

TEST_F(MyFsmTest, AnyFireToTheCurrentStateRunsItsActionsOnlyWhenReEntering) {
    MyFsm<WinState, WinTrigger> fsm(WinState::Any, WinState::Closed, FiringMode::Queued);
    Ex::Any(fsm.Configure(WinState::Showed), WinTrigger::Show)
        .OnEntry(log("entry"))
        .OnActivate(log("activate"));
    fsm.FireAny(WinTrigger::Show, false, false);
    EXPECT_EQ(trace, (std::vector<std::string>{"entry", "activate"}));

    // The machine is in Showed by now, so without re-entry the trace keeps its two lines. The next
    // call passes true as its last argument and runs entry and activation again, which makes four.
    fsm.FireAny(WinTrigger::Show, false, false);
    EXPECT_EQ(trace.size(), 2u);
    fsm.FireAny(WinTrigger::Show, false, true);
    EXPECT_EQ(trace, (std::vector<std::string>{"entry", "activate", "entry", "activate"}));
    EXPECT_EQ(fsm.State(), WinState::Showed);
}

TEST_F(MyFsmTest, ImmediateAnyFireOnAQueuedMachineRunsAtOnceAndRestoresQueuedMode) {
    MyFsm<WinState, WinTrigger> fsm(WinState::Any, WinState::Closed, FiringMode::Queued);
    Ex::Any(fsm.Configure(WinState::Closed), WinTrigger::Close).OnEntry(log("closed entry"));
    Ex::Any(fsm.Configure(WinState::Showed), WinTrigger::Show).OnEntry([&]() -> Task<> {
        trace.push_back("showed entry");
        // Fired while this transition runs: immediate, so not held back by the queue.
        fsm.FireAny(WinTrigger::Close, true, false);
        // The immediate call switched the mode for its own duration only. By this point it is
        // back, although the outer transition is still running.
        EXPECT_EQ(fsm.GetFiringMode(), FiringMode::Queued);
        co_await engine::nextFrame();
        trace.push_back("showed entry done");
    });
    // Entry of Showed runs until its await, and the nested Close transition completes inside it.
    // The state is therefore already Closed while this task still waits for one frame to finish
    // the entry action.
    auto task = fsm.FireAnyAsync(WinTrigger::Show, false, false);
    EXPECT_EQ(trace, (std::vector<std::string>{"showed entry", "closed entry"}));
    EXPECT_EQ(fsm.State(), WinState::Closed);
    EXPECT_EQ(fsm.GetFiringMode(), FiringMode::Queued);
    frame();
    EXPECT_TRUE(task.isSucceeded());

    // An immediate fire from an immediate-mode machine's point of view changes nothing either.
    fsm.ChangeFiringMode(FiringMode::Immediate).FireAny(WinTrigger::Show, true, false);
    EXPECT_EQ(fsm.GetFiringMode(), FiringMode::Queued);  // restored to the mode of construction
}

TEST_F(MyFsmTest, UndeclaredTriggerLeavesTheMachineInTheAnyState) {
    MyFsm<WinState, WinTrigger> fsm(WinState::Any, WinState::Closed, FiringMode::Queued);
    Ex::Any(fsm.Configure(WinState::Showed), WinTrigger::Show);
    // No state was bound to Default, yet the fire still takes the machine out of Closed and leaves
    // it in Any. It is not stuck there: the bound trigger works from Any as usual.
    fsm.FireAny(WinTrigger::Default, false, false);
    EXPECT_EQ(fsm.State(), WinState::Any);
    EXPECT_TRUE(fsm.FireAnyAsync(WinTrigger::Show, false, false).isSucceeded());
    EXPECT_EQ(fsm.State(), WinState::Showed);
}

TEST_F(MyFsmTest, SecondDeclarationOfATriggerFailsAndTheFirstStays) {
    MyFsm<WinState, WinTrigger> fsm(WinState::Any, WinState::Closed, FiringMode::Queued);
    fsm.AddAnyTo(WinState::Showed, WinTrigger::Show);
    // A trigger has one target from the any state, whether it was bound by AddAnyTo or by Any. The
    // second binding throws, and the entry for Showed is still the one used when the trigger
    // fires.
    EXPECT_THROW(Ex::Any(fsm.Configure(WinState::Closed), WinTrigger::Show), engine::DuplicateKey);
    EXPECT_EQ(fsm.anyToSet.at(WinTrigger::Show), WinState::Showed);
    fsm.FireAny(WinTrigger::Show, false, false);
    EXPECT_EQ(fsm.State(), WinState::Showed);
}

TEST_F(MyFsmTest, AnyOnAPlainMachineIsAnInvalidCast) {
    engine::StateMachine<WinState, WinTrigger> plain(WinState::Closed, FiringMode::Queued);
    // Any needs a configuration that belongs to a MyFsm. The plain base machine compiles as an
    // argument and is refused at run time.
    EXPECT_THROW(Ex::Any(plain.Configure(WinState::Showed), WinTrigger::Show), engine::InvalidCast);
}

TEST_F(MyFsmTest, TryFireAsyncLogsTheRefusedTriggerByName) {
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the previous one is kept and has to be put back before
    // this test returns.
    auto previousSink = engine::EngineLog::setSink(
        [&](engine::LogKind, std::string_view line) { lines.emplace_back(line); });
    const bool previousUseLog = std::exchange(Log::useLog, true);

    MyFsm<Phase, PhaseTrigger> fsm(Phase::_Any, Phase::GameEntry, FiringMode::Queued);
    fsm.Configure(Phase::GameEntry).Permit(PhaseTrigger::MainMenu, Phase::MainMenu);
    // Both calls refuse the trigger and leave the state alone. TryFire reports it through its
    // return value and logs nothing, while TryFireAsync logs a line and its task still succeeds.
    EXPECT_FALSE(Ex::TryFire(fsm, PhaseTrigger::GameStart));
    EXPECT_TRUE(lines.empty());
    auto task = Ex::TryFireAsync(fsm, PhaseTrigger::GameStart);
    EXPECT_TRUE(task.isSucceeded());
    EXPECT_EQ(fsm.State(), Phase::GameEntry);

    // Restored before the ASSERT lines below, because a failing ASSERT returns at once and would
    // leave the sink pointing at a dead vector.
    Log::useLog = previousUseLog;
    engine::EngineLog::setSink(previousSink);
    ASSERT_EQ(lines.size(), 1u);
    const std::string expected = "GameStart : fire失败 ";
    // Guards the subtraction below, which is unsigned and would wrap for a shorter line. Only the
    // end of the line is compared, so a prefix may precede it.
    ASSERT_GE(lines[0].size(), expected.size());
    EXPECT_EQ(lines[0].substr(lines[0].size() - expected.size()), expected);
}

TEST_F(MyFsmTest, ActivationFiresTheDefaultTriggerAfterTheEnteringTransition) {
    MyFsm<Phase, PhaseTrigger> fsm(Phase::_Any, Phase::GameEntry, FiringMode::Queued);
    fsm.Configure(Phase::GameEntry).Permit(PhaseTrigger::GameStart, Phase::Playing);
    Ex::OnActiveFireDefault(fsm.Configure(Phase::Playing))
        .Permit(PhaseTrigger::MainMenu, Phase::MainMenu)  // MainMenu is the value 0
        .OnActivate(log("playing activate"));
    fsm.Configure(Phase::MainMenu).OnEntry(log("menu entry"));

    // One fire causes two moves. GameStart leads to Playing, whose activation is logged and fires
    // the trigger with value 0. The queue holds that back until the first transition is over, then
    // MainMenu is entered.
    fsm.Fire(PhaseTrigger::GameStart);
    EXPECT_EQ(trace, (std::vector<std::string>{"playing activate", "menu entry"}));
    EXPECT_EQ(fsm.State(), Phase::MainMenu);

    // A state that does not permit the default trigger just stays.
    MyFsm<Phase, PhaseTrigger> other(Phase::_Any, Phase::GameEntry, FiringMode::Queued);
    other.Configure(Phase::GameEntry).Permit(PhaseTrigger::GameStart, Phase::Playing);
    Ex::OnActiveFireDefault(other.Configure(Phase::Playing));
    other.Fire(PhaseTrigger::GameStart);
    EXPECT_EQ(other.State(), Phase::Playing);
}

TEST_F(MyFsmTest, GraphShowsAnyStateTransitions) {
    MyFsm<WinState, WinTrigger> fsm(WinState::Any, WinState::Closed, FiringMode::Queued);
    Ex::Any(fsm.Configure(WinState::Closed), WinTrigger::Close);
    Ex::Any(fsm.Configure(WinState::Showed), WinTrigger::Show);
    // The any state is drawn as an ordinary source node, so both bindings appear as edges leaving
    // it, labelled with the trigger names.
    const std::string dot = Ex::GetGraphString(fsm);
    EXPECT_NE(dot.find("\"Any\" -> \"Closed\" [label=\"Close\"];"), std::string::npos);
    EXPECT_NE(dot.find("\"Any\" -> \"Showed\" [label=\"Show\"];"), std::string::npos);
}
