#pragma once
// The game's phases as a state machine: entry, main menu, a new or revived level,
// a first and a second loss, and the end of a level. Each phase is announced on
// the typed event bus; the losing phases also play a sound and a haptic pulse.
// The machine moves only when TryFire is called.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Ref.h"
#include "engine/async/Task.h"
#include "framework/MonoSingleton.h"
#include "framework/TypeName.h"
#include "services/MyFsm.h"

class AudioMgr;

namespace Vorn {

class AnalyserMgr;
class CommonMgr;
class DelegateMgr;

class ProcessMgr : public MonoSingleton<ProcessMgr> {
  public:
    enum class EGameState : int32_t {
        _Any = -1,
        GameEntry = 0,
        MainMenu = 1,
        GameLose_1 = 2,
        GameLose_2 = 3,
        GameEnd = 4,
        NewGaming = 5,
        ReviveGameing = 6,
    };
    friend constexpr std::string_view describeEnum(EGameState s) {
        constexpr std::string_view names[] = {"_Any",       "GameEntry",    "MainMenu",
                                              "GameLose_1", "GameLose_2",   "GameEnd",
                                              "NewGaming",  "ReviveGameing"};
        auto i = static_cast<int32_t>(s) + 1;
        return i >= 0 && i < 8 ? names[i] : std::string_view("Unknown");
    }

    enum class Trigger : int32_t {
        Default = -1,
        MainMenu = 0,
        GameStart = 1,
        Revive = 2,
        GameLose = 3,
        GameWin = 4,
    };
    friend constexpr std::string_view describeEnum(Trigger t) {
        constexpr std::string_view names[] = {"Default", "MainMenu", "GameStart",
                                              "Revive",  "GameLose", "GameWin"};
        auto i = static_cast<int32_t>(t) + 1;
        return i >= 0 && i < 6 ? names[i] : std::string_view("Unknown");
    }

    // The last end-of-level state reached: GameLose_1 after either loss, GameEnd after an end.
    EGameState lastState = EGameState::GameEntry;
    std::unique_ptr<MyFsm<EGameState, Trigger>> fsm;
    DelegateMgr* delegateMgr = nullptr;
    engine::Ref<CommonMgr> commonMgr;
    AnalyserMgr* analyserMgr = nullptr;
    engine::Ref<AudioMgr> au;
    // Reported as the win flag at a level's end.
    bool isToWin = false;
    // Reported with the next level start; cleared at each loss.
    bool isLastWin = false;

    ProcessMgr() = default;
    ProcessMgr(const ProcessMgr& other)
        : MonoSingleton(other), isToWin(other.isToWin), isLastWin(other.isLastWin) {}

    // MainMenu while the machine does not exist yet.
    EGameState fsmState() const;
    bool IsProcessState(EGameState state) const { return fsmState() == state; }
    bool IsInGaming() const;

    // Fires the trigger when the current state permits it; otherwise logs
    // "<trigger> : fire失败 " and returns a completed task.
    engine::Task<> TryFire(Trigger trigger);

    engine::Task<> OnEnter();
    engine::Task<> OnActivate();
    // Below 2: one frame; otherwise frame - 1 frames.
    engine::Task<> OnDelayedEnter(int frame);

    void onAwake() override;
    void onApplicationPause(bool /*paused*/) override {}

  private:
    int32_t currentLevel() const;
    void playLoss();
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::ProcessMgr, "Vorn.ProcessMgr")
