#include "app/LevelStarter.h"

#include "engine/World.h"
#include "framework/Game.h"
#include "gameplay/GameMgr.h"
#include "ui/UIMgr.h"
#include "ui/WindowNames.h"

void LevelStarter::onUpdate() {
    // The home window opens in the first frames; starting after it keeps it from
    // covering the level.
    if (++frames_ < 3) return;
    if (GameMgr* mgr = GameMgr::Instance()) {
        // The level first, so that the in-game window shows its number as it opens.
        mgr->StartGame(level);
        if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
            ui->Close(WindowNames::kHome, false);
            ui->CreateMain(WindowNames::kGame);
        }
    }
    engine::World::current().destroy(&gameObject());
}
