#include "app/StartBalls.h"

#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "gameplay/LevelSession.h"

void StartBalls::onUpdate() {
    GameMgr* mgr = GameMgr::Instance();
    const bool playing = mgr && mgr->CurrentState() == GameState::Playing;
    Controller* launcher = mgr ? mgr->BallCntroller() : nullptr;
    // The first frame of play of each level, before the player has fired.
    if (playing && !playing_ && !mgr->Session().IsFire && launcher)
        launcher->LaunchBalls(balls);
    else if (playing && hold && launcher && launcher->CurBallNum() < balls)
        launcher->AddBalls(balls - launcher->CurBallNum());
    playing_ = playing;
}
