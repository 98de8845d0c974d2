#include "screens/UIGame.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "gameplay/EventCenter.h"
#include "platform/SdkMgr.h"
#include "screens/LevelFlow.h"
#include "screens/ScreenText.h"
#include "ui/WidgetActions.h"
#include "ui/WindowNames.h"

void UIGame::onStart() {
    keepUntilDestroyed(
        EventCenter::Subscribe(MessageType::UpdateProgress, this, &UIGame::UpdateCurGameProgress));
    ScreenText::set(skipGame, ScreenText::localized(LocalizeKey::Skip));
}

void UIGame::Init() {
    session_ = LevelFlow::SessionCount();
    curLevel = LevelFlow::CurrentLevel();
    // A player's own picture goes by its file's name (without the extension, and
    // short enough for the pill).
    std::string picture = LevelFlow::PictureInPlay();
    if (!picture.empty()) {
        if (auto dot = picture.rfind('.'); dot != std::string::npos && dot > 0) picture.resize(dot);
        ScreenText::set(levelText, ScreenText::shortened(picture, 14));
    } else {
        ScreenText::set(levelText, ScreenText::format(ScreenText::localized("LevelNumber"),
                                                      std::to_string(curLevel)));
    }
    // The share revealed so far: 0 at a level's start, the real share when a level
    // goes on after a continue.
    UpdateCurGameProgress(LevelFlow::RevealedPercent());
    SdkMgr* sdk = SdkMgr::Instance();
    skipOffered_ = sdk && sdk->IsLoaded();
    if (engine::GameObject* s = skip.get()) s->setActive(skipOffered_ && LevelFlow::Playing());
}

void UIGame::UpdateCurGameProgress(int32_t progress) {
    // Capped at the top only: 103 shows as 100%.
    ScreenText::set(percentText, std::to_string(std::min(progress, 100)) + "%");
}

void UIGame::OnGamePause() {
    Brisko::WidgetActions::createWindow(WindowNames::kHome);
    Brisko::WidgetActions::closeWindow(kWindowName);
    EventCenter::Broadcast(MessageType::ReturnLobby);
}

void UIGame::OnGameReset() {
    EventCenter::Broadcast(MessageType::GameReset);
    // After the reset, so that the level number and share are the replayed level's.
    Init();
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->ShowInterstitialAd();
}

void UIGame::OnPause() {
    LevelFlow::Pause();
}

void UIGame::Skip() {
    if (SdkMgr* sdk = SdkMgr::Instance()) {
        // The video may end after this panel is gone, so the callbacks go through a Ref and check
        // it first.
        engine::Ref<UIGame> self(this);
        sdk->ShowRewardVideoAd(
            [self] {
                if (UIGame* me = self.get()) me->SkipSuccess();
            },
            [self] {
                if (UIGame* me = self.get()) me->SkipFail();
            },
            nullptr);
        // Sent for the request, outside the callbacks, so it does not tell whether the skip went
        // through.
        sdk->AppAnalytics("SkipGame", "跳过游戏", 0);
    }
}

void UIGame::SkipSuccess() {
    // Set before the broadcast, so that listeners of SkipGame already find the game over.
    LevelFlow::SetGameOver();
    EventCenter::Broadcast(MessageType::SkipGame);
}

// Nothing to undo: Skip changes none of the panel's state before the video is over.
void UIGame::SkipFail() {}

void UIGame::ToggleFastForward() {
    LevelFlow::SetFastForward(!LevelFlow::FastForward());
}

void UIGame::onUpdate() {
    // A picture dropped while the window is up starts under it: the bar follows.
    if (LevelFlow::SessionCount() != session_) Init();
    // A level that does not play (won, skipped, paused) has nothing left to skip.
    if (engine::GameObject* s = skip.get()) {
        const bool show = skipOffered_ && LevelFlow::Playing();
        if (s->activeSelf() != show) s->setActive(show);
    }
    const bool on = LevelFlow::FastForward();
    if (engine::GameObject* b = fastForward.get()) {
        const bool offered = on || LevelFlow::CanFastForward();
        if (b->activeSelf() != offered) b->setActive(offered);
    }
    if (engine::GameObject* lit = fastForwardOn.get())
        if (lit->activeSelf() != on) lit->setActive(on);
}
