#include "screens/LevelFlow.h"

#include "framework/Game.h"
#include "gameplay/GameMgr.h"
#include "services/SaverMgr.h"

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

void LevelFlow::PlayWinEffect(bool isShow) {
    if (GameMgr* mgr = GameMgr::Instance()) mgr->PlayWinEffect(isShow);
}

void LevelFlow::SetGameOver() {
    if (GameMgr* mgr = GameMgr::Instance()) mgr->CurrentState(GameState::GameOver);
}
