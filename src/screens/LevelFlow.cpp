#include "screens/LevelFlow.h"

#include "framework/Game.h"
#include "gameplay/GameMgr.h"
#include "services/SaverMgr.h"
#include "ui/WidgetActions.h"
#include "ui/WindowNames.h"

namespace {

int32_t savedLevel() {
    auto* saver = Game::GetMgr<Vorn::SaverMgr>();
    return saver ? saver->LoadInt("Level", 1) : 1;
}

}  // namespace

bool LevelFlow::available() {
    return GameMgr::Instance() != nullptr;
}

int32_t LevelFlow::CurrentLevel() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr ? mgr->CurrentLevel() : savedLevel();
}

float LevelFlow::CurRankCoin() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr ? mgr->CurRankCoin() : 0.0f;
}

void LevelFlow::StartGame(int32_t level) {
    if (GameMgr* mgr = GameMgr::Instance()) mgr->StartGame(level);
}

void LevelFlow::OpenLevel(int32_t level) {
    // The level first, so that the in-game window shows its number as it opens.
    StartGame(level);
    Brisko::WidgetActions::closeWindow(WindowNames::kHome);
    Brisko::WidgetActions::closeWindow(WindowNames::kLevelSelect);
    Brisko::WidgetActions::createWindow(WindowNames::kGame);
}

void LevelFlow::PlayWinEffect(bool isShow) {
    if (GameMgr* mgr = GameMgr::Instance()) mgr->PlayWinEffect(isShow);
}

void LevelFlow::SetGameOver() {
    if (GameMgr* mgr = GameMgr::Instance()) mgr->CurrentState(GameState::GameOver);
}
