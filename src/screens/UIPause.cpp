/*
 * Passes the pause card's presses on to the level flow or to the in-game panel, falling back to a
 * bare broadcast when that panel can't be found.
 */
#include "screens/UIPause.h"

#include "framework/Game.h"
#include "gameplay/EventCenter.h"
#include "screens/LevelFlow.h"
#include "screens/UIGame.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"
#include "ui/WidgetActions.h"

namespace {

// Null when there is no UI manager or no in-game window, so callers need a fallback.
UIGame* hud() {
    auto* ui = Game::GetMgr<Vorn::UIMgr>();
    Vorn::UIMain* w = ui ? ui->Get(WindowNames::kGame) : nullptr;
    UIGame* panel = nullptr;
    if (w) w->TryGetSub(panel);
    return panel;
}

}  // namespace

void UIPause::Resume() {
    LevelFlow::Resume();
}

void UIPause::Restart() {
    // Leaving the pause is the level flow's part of the restart.
    if (UIGame* game = hud())
        game->OnGameReset();
    else
        EventCenter::Broadcast(MessageType::GameReset);
}

void UIPause::Home() {
    if (UIGame* game = hud()) {
        game->OnGamePause();
    } else {
        // Without the panel there is no in-game window to close here, only home to open and the
        // return to announce.
        Brisko::WidgetActions::createWindow(WindowNames::kHome);
        EventCenter::Broadcast(MessageType::ReturnLobby);
    }
}
