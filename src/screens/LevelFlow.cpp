#include "screens/LevelFlow.h"

#include <cmath>
#include "framework/Game.h"

#include "engine/render/SpriteRenderer.h"
#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "gameplay/LevelSession.h"
#include "services/SaverMgr.h"
#include "ui/WidgetActions.h"
#include "ui/WindowNames.h"

namespace {

// Level 1 stands in both when nothing is saved and when there is no saver.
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

std::string LevelFlow::PictureInPlay() {
    GameMgr* mgr = GameMgr::Instance();
    const PlayerPicture* picture = mgr ? mgr->PictureInPlay() : nullptr;
    return picture ? picture->name : std::string();
}

uint64_t LevelFlow::SessionCount() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr ? mgr->SessionCount() : 0;
}

float LevelFlow::CurRankCoin() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr ? mgr->CurRankCoin() : 0.0f;
}

void LevelFlow::StartGame(int32_t level) {
    if (GameMgr* mgr = GameMgr::Instance()) mgr->StartGame(level);
}

// Without a controller StartGame does nothing, yet the windows still change.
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
    // CurrentState with an argument sets the state; without one, as in Playing, it reads it.
    if (GameMgr* mgr = GameMgr::Instance()) mgr->CurrentState(GameState::GameOver);
}

int32_t LevelFlow::RevealedPercent() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr ? mgr->RevealedPercent() : 0;
}

bool LevelFlow::CanPause() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr && mgr->CanPause();
}

bool LevelFlow::Paused() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr && mgr->LevelPaused();
}

void LevelFlow::Pause() {
    if (GameMgr* mgr = GameMgr::Instance()) mgr->PauseLevel();
}

void LevelFlow::Resume() {
    if (GameMgr* mgr = GameMgr::Instance()) mgr->ResumeLevel();
}

bool LevelFlow::Aiming() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr && mgr->Session().Aiming;
}

bool LevelFlow::ShotFired() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr && mgr->Session().IsFire;
}

int LevelFlow::LauncherMoves() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr ? mgr->Session().LauncherMoves : 0;
}

bool LevelFlow::CatchSlowMotion() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr && mgr->Session().catchLesson;
}

std::optional<LevelStars::Result> LevelFlow::Finished() {
    GameMgr* mgr = GameMgr::Instance();
    if (!mgr) return std::nullopt;
    return mgr->Session().result;
}

void LevelFlow::PretendFinished() {
    GameMgr* mgr = GameMgr::Instance();
    if (!mgr) return;
    LevelStars::Result r;
    r.level = mgr->CurrentLevel();
    r.par = 50;
    r.seconds = 64;
    r.stars = LevelStars::Earned(r.seconds, r.par, 0);
    r.best = r.stars;
    mgr->Session().result = r;
}

bool LevelFlow::Playing() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr && mgr->CurrentState() == GameState::Playing;
}

bool LevelFlow::CanFastForward() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr && mgr->Session().CanFastForward();
}

bool LevelFlow::FastForward() {
    GameMgr* mgr = GameMgr::Instance();
    return mgr && mgr->Session().FastForward();
}

void LevelFlow::SetFastForward(bool on) {
    if (GameMgr* mgr = GameMgr::Instance()) mgr->Session().SetFastForward(on);
}

// On false both outputs keep the caller's values, so check the result before using them.
bool LevelFlow::Launcher(engine::Vec3& position, float& halfHeight) {
    GameMgr* mgr = GameMgr::Instance();
    Controller* c = mgr ? mgr->BallCntroller() : nullptr;
    if (!c) return false;
    position = c->gameObject().position();
    auto* sprite = c->gameObject().getComponent<engine::SpriteRenderer>();
    // The absolute value keeps the result positive for a launcher flipped by a negative scale: a
    // draw height of 2 at scale -0.5 gives 0.5. With no sprite the half height is 0, but the
    // position still counts.
    halfHeight = sprite ? sprite->drawSize().y * std::fabs(c->gameObject().lossyScale().y) / 2 : 0;
    return true;
}
