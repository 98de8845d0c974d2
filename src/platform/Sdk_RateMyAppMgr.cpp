/*
 * Opens the rating prompt after a won level and acts on the answer. A game-end event passes
 * through OnEnd to TryRateMyApp, which checks the stored record and shows the dialog; its callback
 * leads to AppRated, which updates the record that decides about later prompts. The record is
 * loaded in onAwake before the event subscription, so the first event already meets the stored
 * state.
 */
#include "platform/Sdk_RateMyAppMgr.h"

#include <memory>
#include <optional>

#include "engine/async/Scheduler.h"
#include "framework/Game.h"
#include "platform/AnalyserMgr.h"
#include "platform/PlayerProgress.h"
#include "platform/dialogs/OverlayDialogs.h"
#include "services/DelegateMgr.h"
#include "services/SaverMgr.h"

namespace Vorn {

// The pointer is not owned, so the dialogs must outlive their use here or be replaced with nullptr
// first.
void Sdk_RateMyAppMgr::UseDialogs(platform::INativeDialogs* dialogs) {
    dialogs_ = dialogs;
}

platform::INativeDialogs& Sdk_RateMyAppMgr::dialogs() {
    static platform::OverlayDialogs overlay;
    return dialogs_ ? *dialogs_ : overlay;
}

void Sdk_RateMyAppMgr::onAwake() {
    MonoSingleton::onAwake();
    saver = Game::GetMgr<SaverMgr>();
    if (saver) dt = saver->Load<Date>();
    if (auto* bus = Game::GetMgr<DelegateMgr>())
        bus->Sub<AllDelegate::GameEndUIPop>(
            this, [this](const AllDelegate::GameEndUIPop& e) { OnEnd(e); });
}

void Sdk_RateMyAppMgr::OnEnd(const AllDelegate::GameEndUIPop& obj) {
    if (obj.currentLevel >= 3 && obj.isWin) TryRateMyApp(obj);
}

// With a fresh record (rated -1, targetLevel 4), a win on level 3 passes OnEnd but stops here. A
// win on level 4 opens the dialog, provided at least two levels are passed. Without a progress
// manager no prompt appears.
void Sdk_RateMyAppMgr::TryRateMyApp(const AllDelegate::GameEndUIPop& obj) {
    const int32_t level = obj.currentLevel;
    if (dt.rated == 0 || dt.rated == 2) return;
    if (dt.rated == -1 && level < dt.targetLevel) return;
    auto* progress = Game::GetMgr<platform::IPlayerProgress>();
    if (!progress || progress->passedLevels() <= 1) return;
    if (dt.rated == 1 && level < dt.targetLevel) return;

    platform::RateDialogTexts texts{local.GetByKey(kTitle),    local.GetByKey(kMessage),
                                    local.GetByKey(kPositive), local.GetByKey(kNeutral),
                                    local.GetByKey(kNegative), local.GetByKey("appId")};
    std::weak_ptr<void> life = lifetime();
    dialogs().ShowRateDialog(texts, [this, life](const std::string& answer) {
        // The dialog may be answered after the manager is gone.
        if (!life.expired()) AppRated(answer);
    });
}

void Sdk_RateMyAppMgr::AppRated(const std::string& obj) {
    // The answer is reported before it is interpreted, so an unknown one is logged too.
    if (auto* analytics = Game::GetMgr<AnalyserMgr>())
        analytics->LogAppEvent(std::string(AnalyserMgr::Event::PlayerClickRateMyApp), std::nullopt,
                               {{std::string(AnalyserMgr::Parameter::ClickRateMyAppType), obj}});
    if (obj == "0") {
        dt.rated = 0;
    } else if (obj == "1") {
        dt.rated = 1;
        auto* progress = Game::GetMgr<platform::IPlayerProgress>();
        // Answering "later" at current level 5 sets the target to 9, so wins on levels 6 to 8 stay
        // quiet. Without a progress manager the target is 4.
        dt.targetLevel = (progress ? progress->currentLevel() : 0) + 4;
        if (saver) saver->Save(dt);
    } else if (obj == "2") {
        dt.rated = 2;
        // The thanks wait 30 frames in a routine, so this callback returns before the alert opens.
        startRoutine(thankLater());
    }
}

engine::Routine Sdk_RateMyAppMgr::thankLater() {
    co_await engine::delayFrames(kThanksDelayFrames);
    dialogs().ShowAlert("Oy!", local.GetByKey(kThanks), "Ok");
}

void Sdk_RateMyAppMgr::onApplicationPause(bool paused) {
    if (!paused) return;
    if (auto* store = Game::GetMgr<SaverMgr>()) store->Save(dt);
}

}  // namespace Vorn
