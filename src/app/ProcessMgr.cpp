/*
 * Builds the game's transition table in onAwake and turns each state into bus messages. TryFire
 * hands a trigger to the machine, whose entry callbacks run OnEnter and whose activation callbacks
 * run OnActivate; both ask the machine for its state instead of being told it. OnEnter awaits its
 * messages and may spread over several frames, while OnActivate sends its own and is done on
 * return. Triggers have no effect until onAwake has run.
 */
#include "app/ProcessMgr.h"

#include <string>

#include "engine/async/Scheduler.h"
#include "engine/fsm/EnumName.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "media/AudioMgr.h"
#include "media/CommonMgr.h"
#include "platform/AnalyserMgr.h"
#include "platform/Sdk_VibrationMgr.h"
#include "services/AllDelegate.h"
#include "services/DelegateMgr.h"
#include "services/StateMachineEx.h"

namespace Vorn {

using S = ProcessMgr::EGameState;
using T = ProcessMgr::Trigger;

void ProcessMgr::onAwake() {
    MonoSingleton::onAwake();
    fsm = std::make_unique<MyFsm<S, T>>(S::_Any, S::GameEntry, engine::FiringMode::Queued);
    // Both callbacks hold a bare this. The machine is a member, so it is destroyed along with the
    // manager they point to.
    auto enter = [this] { return OnEnter(); };
    auto activate = [this] { return OnActivate(); };

    // GameEntry and MainMenu have no entry callback: OnEnter has nothing to do for them, and the
    // menu is announced from OnActivate.
    fsm->Configure(S::GameEntry).Permit(T::MainMenu, S::MainMenu).OnActivate(activate);
    fsm->Configure(S::MainMenu).Permit(T::GameStart, S::NewGaming).OnActivate(activate);
    fsm->Configure(S::NewGaming)
        .Permit(T::MainMenu, S::MainMenu)
        .Permit(T::GameLose, S::GameLose_1)
        .Permit(T::GameWin, S::GameEnd)
        .OnEntry(enter)
        .OnActivate(activate);
    // A loss in a revived level goes to GameLose_2, which permits no Revive, so a level can be
    // revived once: NewGaming, GameLose_1, ReviveGameing, GameLose_2, and from there only the menu
    // or a new start.
    fsm->Configure(S::ReviveGameing)
        .Permit(T::MainMenu, S::MainMenu)
        .Permit(T::GameLose, S::GameLose_2)
        .Permit(T::GameWin, S::GameEnd)
        .OnEntry(enter)
        .OnActivate(activate);
    fsm->Configure(S::GameEnd)
        .Permit(T::MainMenu, S::MainMenu)
        .Permit(T::GameStart, S::NewGaming)
        .OnEntry(enter)
        .OnActivate(activate);
    fsm->Configure(S::GameLose_1)
        .Permit(T::MainMenu, S::MainMenu)
        .Permit(T::GameStart, S::NewGaming)
        .Permit(T::Revive, S::ReviveGameing)
        .OnEntry(enter)
        .OnActivate(activate);
    fsm->Configure(S::GameLose_2)
        .Permit(T::MainMenu, S::MainMenu)
        .Permit(T::GameStart, S::NewGaming)
        .OnEntry(enter)
        .OnActivate(activate);

    delegateMgr = Game::GetMgr<DelegateMgr>();
    commonMgr = Game::GetMgr<CommonMgr>();
    analyserMgr = Game::GetMgr<AnalyserMgr>();
    au = Game::GetMgr<AudioMgr>();
}

S ProcessMgr::fsmState() const {
    return fsm ? fsm->State() : S::MainMenu;
}

bool ProcessMgr::IsInGaming() const {
    S s = fsmState();
    return s == S::NewGaming || s == S::ReviveGameing;
}

// Before onAwake there is no machine to fire; the caller still gets a finished task, so it can
// await the result either way.
engine::Task<> ProcessMgr::TryFire(Trigger trigger) {
    if (!fsm) return engine::Task<>::completed();
    return StateMachineEx::TryFireAsync(*fsm, trigger);
}

// Gives 0 when the common manager is absent, so messages can still be sent without it.
int32_t ProcessMgr::currentLevel() const {
    CommonMgr* common = commonMgr.get();
    return common ? common->m_playerDt.currentLevel : 0;
}

// Runs for both losses. Clearing isLastWin here makes the next GameStartNew report false.
void ProcessMgr::playLoss() {
    if (AudioMgr* audio = au.get()) audio->TryPlay("fx_lose_1", true, 1, 1);
    if (auto* haptics = Game::GetMgr<Sdk_VibrationMgr>())
        haptics->Shake(Sdk_VibrationMgr::EHapticTypes::Failure);
    lastState = S::GameLose_1;
    isLastWin = false;
}

engine::Task<> ProcessMgr::OnEnter() {
    // A wait may outlive the manager; nothing of it may be touched afterwards.
    std::weak_ptr<void> life = lifetime();
    // Read once, before any wait: the machine may have moved on by the time a wait ends, and the
    // log and the switch must speak of the same state.
    const S state = fsmState();
    Log::Test("Fsm OnEnter: " + engine::enumName(state));
    switch (state) {
        case S::GameLose_1:
            lastState = S::GameLose_1;
            if (delegateMgr)
                co_await delegateMgr->FireAsync(AllDelegate::GameEnd{currentLevel(), false, false});
            break;
        case S::GameLose_2:
            lastState = S::GameLose_1;
            if (delegateMgr)
                co_await delegateMgr->FireAsync(AllDelegate::GameEnd{currentLevel(), true, false});
            break;
        case S::GameEnd:
            lastState = S::GameEnd;
            if (delegateMgr)
                co_await delegateMgr->FireAsync(AllDelegate::GameEnd{currentLevel(), false, true});
            break;
        case S::NewGaming:
            // BeforeGameStart goes out one frame after entry, and entry ends a frame after its
            // listeners finish. The token is tested after each wait that is followed by more work,
            // since delegateMgr is read through this; the last wait needs no test because nothing
            // of the manager is used after it.
            co_await OnDelayedEnter(1);
            if (life.expired()) co_return;
            if (delegateMgr) co_await delegateMgr->FireAsync(AllDelegate::BeforeGameStart{});
            if (life.expired()) co_return;
            co_await engine::nextFrame();
            break;
        case S::ReviveGameing:
            co_await OnDelayedEnter(1);
            break;
        default:
            break;
    }
}

engine::Task<> ProcessMgr::OnActivate() {
    const S state = fsmState();
    Log::Test("Fsm OnActivate: " + engine::enumName(state));
    switch (state) {
        case S::MainMenu:
            if (delegateMgr) delegateMgr->Fire(AllDelegate::GameMainMenu{});
            break;
        case S::GameLose_1:
        // One branch serves both losses; the second field of the message is true only for
        // GameLose_2, the loss after a revive.
        case S::GameLose_2:
            playLoss();
            if (delegateMgr)
                delegateMgr->Fire(
                    AllDelegate::GameEndUIPop{currentLevel(), state == S::GameLose_2, false});
            break;
        case S::GameEnd:
            lastState = S::GameEnd;
            if (delegateMgr)
                delegateMgr->Fire(AllDelegate::GameEndUIPop{currentLevel(), true, isToWin});
            break;
        case S::NewGaming:
            if (delegateMgr)
                delegateMgr->Fire(AllDelegate::GameStartNew{currentLevel(), isLastWin});
            break;
        case S::ReviveGameing:
            if (delegateMgr) delegateMgr->Fire(AllDelegate::GameStartRevive{{0, 0, 0}});
            break;
        default:
            break;
    }
    return engine::Task<>::completed();
}

// With 0 or 1 it waits for the next frame, and 3 becomes delayFrames(2). It touches no member, so
// a wait that outlives the manager can end here without harm.
engine::Task<> ProcessMgr::OnDelayedEnter(int frame) {
    if (frame < 2)
        co_await engine::nextFrame();
    else
        co_await engine::delayFrames(frame - 1);
}

}  // namespace Vorn
