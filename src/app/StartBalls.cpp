#include "app/StartBalls.h"

#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "gameplay/LevelSession.h"

void StartBalls::onUpdate() {
    GameMgr* mgr = GameMgr::Instance();
    const bool playing = mgr && mgr->CurrentState() == GameState::Playing;
    // The first frame of play of each level, before the player has fired.
    if (playing && !playing_ && !mgr->Session().IsFire)
        if (Controller* c = mgr->BallCntroller()) c->LaunchBalls(balls);
    playing_ = playing;
}
