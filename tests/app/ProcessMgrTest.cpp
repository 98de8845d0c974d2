// The game-process machine on its own: refused triggers, the main menu and a
// level start with its awaited announcement, a loss, a revive and a second
// loss, and a win, with what each phase announces, plays and pulses.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ProcessMgr.h"
#include "engine/EventLog.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/async/CompletionSource.h"
#include "engine/audio/AudioClip.h"
#include "framework/Game.h"
#include "framework/RegistryFixture.h"
#include "media/AudioMgr.h"
#include "media/CommonMgr.h"
#include "platform/AnalyserMgr.h"
#include "platform/PlatformServices.h"
#include "platform/ProfileSwitches.h"
#include "platform/Sdk_VibrationMgr.h"
#include "services/AllDelegate.h"
#include "services/DelegateMgr.h"

namespace {

using Vorn::AllDelegate;
using Vorn::ProcessMgr;
using State = ProcessMgr::EGameState;
using Trigger = ProcessMgr::Trigger;

// Has no behaviour of its own: its address is the key under which the fixture's handlers are
// subscribed, and by which one test removes a handler again.
struct Owner : Vorn::IDelegate {};

class ProcessMgrTest : public RegistryFixture {
  protected:
    // Time, the event log, the platform services and the resource root are process-wide, so they
    // are put into a known state before a manager is made, and the destructor puts them back for
    // the next test.
    ProcessMgrTest() {
        engine::Time::reset();
        engine::EventLog::setCapture(true);
        engine::EventLog::clearCaptured();
        platform::PlatformServices::instance().reset();
        platform::ProfileSwitches::install([] { return true; }, [] { return true; });

        engine::AudioClip::registerLoader();
        // Kept so that the destructor can restore it; the root set next points at the real assets
        // folder in the source tree.
        previousRoot_ = engine::Resources::instance().root();
        engine::Resources::instance().setRoot(std::filesystem::path(BRISKO_SOURCE_DIR) / "assets");

        bus = Game::AddMgr<Vorn::DelegateMgr>(false);
        common = Game::AddMgr<Vorn::CommonMgr>();
        Game::AddMgr<Vorn::AnalyserMgr>(false);
        // Unlike the other managers this one is a component, so it is made on a scene object first
        // and then registered under its type.
        Game::AddMgr(Vorn::Type::of<AudioMgr>(),
                     world.createObject("AudioMgr")->addComponent<AudioMgr>());
        Game::AddMgr<Vorn::Sdk_VibrationMgr>(false);
        process = Game::AddMgr<ProcessMgr>();
        Game::isInited = true;
        step();  // the common manager resets its record before its first frame
        // Has to follow the step above, which would otherwise wipe it. The 7 is what the
        // announcements report, as in "GameStartNew 7 -".
        common->m_playerDt.currentLevel = 7;
        lines.clear();

        // Each handler turns its announcement into one short text in events, so a test can compare
        // both the order and the payload of what was sent.
        bus->Sub<AllDelegate::GameMainMenu>(
            &owner, [this](const AllDelegate::GameMainMenu&) { events.push_back("GameMainMenu"); });
        // A coroutine handler: it records its start, then suspends on beforeStart, so the test
        // decides when this listener finishes. Once the source is completed, later level starts
        // pass straight through.
        bus->Sub<AllDelegate::BeforeGameStart>(
            &owner, [this](const AllDelegate::BeforeGameStart&) -> engine::Task<> {
                events.push_back("BeforeGameStart");
                co_await beforeStart.task();
                events.push_back("BeforeGameStart done");
            });
        bus->Sub<AllDelegate::GameStartNew>(&owner, [this](const AllDelegate::GameStartNew& e) {
            events.push_back("GameStartNew " + std::to_string(e.currentLevel) + " " +
                             (e.lastIsWin ? "win" : "-"));
        });
        bus->Sub<AllDelegate::GameStartRevive>(&owner, [this](const AllDelegate::GameStartRevive&) {
            events.push_back("GameStartRevive");
        });
        // A suffix appears only when its flag is set: a first loss on level 7 gives "GameEnd 7", a
        // second one "GameEnd 7 2nd".
        bus->Sub<AllDelegate::GameEnd>(&owner, [this](const AllDelegate::GameEnd& e) {
            events.push_back("GameEnd " + std::to_string(e.currentLevel) +
                             (e.is2ndLose ? " 2nd" : "") + (e.isToSettle ? " settle" : ""));
        });
        bus->Sub<AllDelegate::GameEndUIPop>(&owner, [this](const AllDelegate::GameEndUIPop& e) {
            events.push_back("GameEndUIPop " + std::to_string(e.currentLevel) +
                             (e.is2ndLose ? " 2nd" : "") + (e.isWin ? " win" : ""));
        });
    }
    ~ProcessMgrTest() override {
        platform::ProfileSwitches::install(nullptr, nullptr);
        engine::EventLog::setCapture(false);
        engine::EventLog::clearCaptured();
        platform::PlatformServices::instance().reset();
        engine::Time::reset();
        engine::Resources::instance().setRoot(previousRoot_);
    }

    // A frame with game time moving, so haptic cool-downs run out.
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Time moves before the step, so the managers see the new time in that frame; three
            // ticks add 0.3.
            engine::Time::beginFrame(0.1, 0);
            step();
        }
    }
    // Fires and runs frames until the transition is over.
    void fire(Trigger t) {
        // Ten frames is a ceiling that turns a stuck transition into a failure instead of a hang.
        // A refused trigger also yields a finished task, so callers must check the state
        // themselves; result() rethrows an error raised during the transition.
        auto task = process->TryFire(t);
        for (int i = 0; i < 10 && !task.isDone(); ++i) tick();
        ASSERT_TRUE(task.isDone());
        task.result();
    }
    // Empties the record as it returns it, so each check sees only what was announced since the
    // previous one.
    std::vector<std::string> take() { return std::exchange(events, {}); }
    // Counts over everything captured since the constructor cleared the log, so the number
    // accumulates through a test: 1 after the first loss, 2 after the second.
    int lossSounds() const {
        int n = 0;
        for (auto& line : engine::EventLog::captured()) {
            auto j = nlohmann::json::parse(line);
            if (j["kind"] == "sound" && j["name"] == "fx_lose_1" && j["action"] == "play") ++n;
        }
        return n;
    }
    int pulses() const {
        int n = 0;
        for (auto& line : engine::EventLog::captured()) {
            auto j = nlohmann::json::parse(line);
            if (j["kind"] == "haptic" && j["name"] == "Failure") ++n;
        }
        return n;
    }
    // Main menu, then a level start whose awaited announcement completes at once.
    void startLevel() {
        // Completed before the start is fired; otherwise the announcement would stay suspended and
        // fire() would run out of frames.
        beforeStart.trySetResult();
        fire(Trigger::MainMenu);
        fire(Trigger::GameStart);
        tick(3);  // past the haptics cool-down since start-up
        take();
    }

    Owner owner;
    Vorn::DelegateMgr* bus = nullptr;
    Vorn::CommonMgr* common = nullptr;
    ProcessMgr* process = nullptr;
    // Completed at most once per test and never re-armed, so only a test that has not called
    // startLevel() can observe the waiting phase.
    engine::CompletionSource<> beforeStart;
    std::vector<std::string> events;

  private:
    std::filesystem::path previousRoot_;
};

TEST_F(ProcessMgrTest, StartsInEntryAndRefusesTriggersItDoesNotPermit) {
    EXPECT_EQ(process->fsmState(), State::GameEntry);
    EXPECT_FALSE(process->IsInGaming());
    struct Case {
        Trigger trigger;
        const char* name;
    };
    for (auto [trigger, name] :
         {Case{Trigger::GameStart, "GameStart"}, Case{Trigger::Revive, "Revive"},
          Case{Trigger::GameLose, "GameLose"}, Case{Trigger::GameWin, "GameWin"},
          Case{Trigger::Default, "Default"}}) {
        // Cleared for each trigger so that the exact comparison below proves a refusal logs one
        // line and nothing else.
        lines.clear();
        auto task = process->TryFire(trigger);
        // A refusal finishes within the call, without a frame passing.
        EXPECT_TRUE(task.isDone());
        EXPECT_EQ(texts(), std::vector<std::string>{"<color=#8A0002>[Debug]</color>" +
                                                    std::string(name) + " : fire失败 "});
        EXPECT_EQ(process->fsmState(), State::GameEntry);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(ProcessMgrTest, MainMenuThenStartAwaitsTheAnnouncementBeforeTheLevelStarts) {
    fire(Trigger::MainMenu);
    EXPECT_EQ(take(), std::vector<std::string>{"GameMainMenu"});
    EXPECT_TRUE(process->IsProcessState(State::MainMenu));

    auto task = process->TryFire(Trigger::GameStart);
    // The state changes inside TryFire itself, ahead of the announcements, which take further
    // frames.
    EXPECT_EQ(process->fsmState(), State::NewGaming);
    EXPECT_TRUE(events.empty());  // the first frame has not passed
    tick();
    EXPECT_EQ(take(), std::vector<std::string>{"BeforeGameStart"});
    tick(3);
    EXPECT_TRUE(events.empty());  // held until every listener has finished
    beforeStart.trySetResult();
    // No tick is needed here: completing the source resumes the waiting handler at once, inside
    // trySetResult.
    EXPECT_EQ(take(), std::vector<std::string>{"BeforeGameStart done"});
    EXPECT_FALSE(task.isDone());  // and one more frame
    tick();
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(take(), std::vector<std::string>{"GameStartNew 7 -"});
    EXPECT_TRUE(process->IsInGaming());
}

TEST_F(ProcessMgrTest, LoseReviveLoseAnnouncesBothLossesAndAllowsOneRevive) {
    startLevel();
    fire(Trigger::GameLose);
    EXPECT_EQ(take(), (std::vector<std::string>{"GameEnd 7", "GameEndUIPop 7"}));
    // Recorded by the loss and kept through the revive and the second loss, where it still reads
    // GameLose_1 although the state is GameLose_2.
    EXPECT_EQ(process->lastState, State::GameLose_1);
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(lossSounds(), 1);

    fire(Trigger::Revive);
    // A revive skips BeforeGameStart and GameStartNew, so listeners that prepare a fresh level are
    // not called.
    EXPECT_EQ(take(), std::vector<std::string>{"GameStartRevive"});
    EXPECT_TRUE(process->IsProcessState(State::ReviveGameing));
    EXPECT_TRUE(process->IsInGaming());

    // Without these frames the second loss would fall within the cool-down and its pulse could be
    // dropped, leaving the count at 1.
    tick(3);  // past the haptic cool-down
    fire(Trigger::GameLose);
    EXPECT_EQ(take(), (std::vector<std::string>{"GameEnd 7 2nd", "GameEndUIPop 7 2nd"}));
    EXPECT_EQ(process->fsmState(), State::GameLose_2);
    EXPECT_EQ(process->lastState, State::GameLose_1);
    EXPECT_EQ(pulses(), 2);
    EXPECT_EQ(lossSounds(), 2);

    // Drops the earlier log lines, so the refusal found below comes from this second revive.
    lines.clear();
    fire(Trigger::Revive);
    EXPECT_EQ(process->fsmState(), State::GameLose_2);
    EXPECT_TRUE(logged("<color=#8A0002>[Debug]</color>Revive : fire失败 "));

    // A new level from the second loss reports the last level as not won.
    fire(Trigger::GameStart);
    EXPECT_EQ(take(), (std::vector<std::string>{"BeforeGameStart", "BeforeGameStart done",
                                                "GameStartNew 7 -"}));
}

TEST_F(ProcessMgrTest, WinSettlesTheLevel) {
    startLevel();
    // Changed after the level started at 7 to show that the end announcements read the record when
    // the win fires: they say 8.
    common->m_playerDt.currentLevel = 8;
    fire(Trigger::GameWin);
    // A win sets the settle flag, which neither loss does. The pop-up carries the second-loss flag
    // here too, and no win flag, because isToWin has not been set.
    EXPECT_EQ(take(), (std::vector<std::string>{"GameEnd 8 settle", "GameEndUIPop 8 2nd"}));
    EXPECT_EQ(process->lastState, State::GameEnd);
    EXPECT_EQ(pulses(), 0);
    EXPECT_EQ(lossSounds(), 0);
    EXPECT_TRUE(logged("<color=#00628E>[Test]</color>Fsm OnEnter: GameEnd"));
    EXPECT_TRUE(logged("<color=#00628E>[Test]</color>Fsm OnActivate: GameEnd"));

    // The win flag reported is whatever the owner set.
    process->isToWin = true;
    // A new level may start from the finished one. Its announcements pile up in events with those
    // of the second win, so only the last entry is compared.
    fire(Trigger::GameStart);
    fire(Trigger::GameWin);
    EXPECT_EQ(take().back(), "GameEndUIPop 8 2nd win");
}

TEST_F(ProcessMgrTest, AHandlerErrorEndsTheActionAndReachesTheCaller) {
    // The fixture's handler is removed first, leaving the throwing one as this owner's only
    // handler for the message.
    bus->UnSub<AllDelegate::GameMainMenu>(&owner);
    bus->Sub<AllDelegate::GameMainMenu>(&owner, [](const AllDelegate::GameMainMenu&) {
        throw engine::InvalidOperation("menu broke");
    });
    auto task = process->TryFire(Trigger::MainMenu);
    // The handler throws while TryFire is running, yet the call returns normally: the error is
    // held in the finished task and surfaces only when result() is called.
    ASSERT_TRUE(task.isDone());
    EXPECT_THROW(task.result(), engine::InvalidOperation);
    // The state had changed before the failing announcement.
    EXPECT_EQ(process->fsmState(), State::MainMenu);
}

TEST_F(ProcessMgrTest, DelayedEnterCountsFrames) {
    struct Case {
        int frame, frames;
    };
    // The wait is one frame less than asked, but at least one: 5 gives 4, 2 gives 1, and 1, 0 and
    // -3 are all raised to 1.
    for (auto [frame, frames] : {Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{5, 4}}) {
        SCOPED_TRACE(frame);
        auto task = process->OnDelayedEnter(frame);
        int ran = 0;
        // The limit of ten makes a wait that never ends fail the comparison instead of looping
        // forever.
        while (!task.isDone() && ran < 10) {
            tick();
            ++ran;
        }
        EXPECT_EQ(ran, frames);
    }
}

}  // namespace
