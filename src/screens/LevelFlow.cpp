#include "screens/LevelFlow.h"

#include "framework/Game.h"
#include "services/SaverMgr.h"

#if __has_include("gameplay/GameMgr.h")
#include "gameplay/GameMgr.h"
#define BRISKO_HAS_LEVEL_FLOW 1
#else
#define BRISKO_HAS_LEVEL_FLOW 0
#endif

namespace {

int32_t savedLevel() {
    auto* saver = Game::GetMgr<Vorn::SaverMgr>();
    return saver ? saver->LoadInt("Level", 1) : 1;
}

}  // namespace

#if BRISKO_HAS_LEVEL_FLOW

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

#else

bool LevelFlow::available() {
    return false;
}
int32_t LevelFlow::CurrentLevel() {
    return savedLevel();
}
float LevelFlow::CurRankCoin() {
    return 0.0f;
}
void LevelFlow::StartGame(int32_t) {}
void LevelFlow::PlayWinEffect(bool) {}
void LevelFlow::SetGameOver() {}

#endif
