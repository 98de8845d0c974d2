#include "gameplay/GameplayComponents.h"

#include "engine/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/Ball.h"
#include "gameplay/BallType.h"
#include "gameplay/Barrier.h"
#include "gameplay/CameraAutoAdaption.h"
#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "gameplay/LinePoint.h"
#include "gameplay/ObjectPoolMgr.h"
#include "gameplay/PaddleController.h"
#include "gameplay/PictureOutline.h"
#include "gameplay/SetWallPos.h"

void registerGameplayComponents() {
    auto& reg = engine::ComponentRegistry::global();
    reg.addEnum<WallType>({{"Top", WallType::Top},
                           {"Bottom", WallType::Bottom},
                           {"Left", WallType::Left},
                           {"Right", WallType::Right}});
    reg.addEnum<BallType>(
        {{"None", BallType::None}, {"Normal", BallType::Normal}, {"Recyle", BallType::Recyle}});
    reg.addEnum<BarrierType>(
        {{"None", BarrierType::None}, {"MultipleBalls", BarrierType::MultipleBalls}});
    reg.add<GameMgr>("GameMgr")
        .field("Effect", &GameMgr::Effect)
        .field("Effect1", &GameMgr::Effect1)
        .field("Barrier", &GameMgr::Barrier)
        .field("objectPoolMgr", &GameMgr::objectPoolMgr)
        .method("StartGame", &GameMgr::StartGame)
        .method("GameReset", &GameMgr::GameReset)
        .method("ReturnLobby", &GameMgr::ReturnLobby)
        .method("PlayWinEffect", &GameMgr::PlayWinEffect);
    reg.add<Ball>("Ball")
        .field("ballType", &Ball::ballType)
        .field("minSpeed", &Ball::minSpeed)
        .field("aVelcity", &Ball::aVelcity);
    reg.add<Controller>("Controller")
        .field("ballSpeed", &Controller::ballSpeed)
        .field("count", &Controller::count)
        .field("light", &Controller::light);
    reg.add<PaddleController>("PaddleController")
        .field("pointer", &PaddleController::pointer)
        .field("col", &PaddleController::col)
        .field("ball", &PaddleController::ball)
        .field("marker", &PaddleController::marker);
    reg.add<LinePoint>("LinePoint");
    reg.add<PictureOutline>("PictureOutline")
        .field("pixelsPerUnit", &PictureOutline::pixelsPerUnit)
        .field("color", &PictureOutline::color);
    reg.add<Barrier>("Barrier")
        .field("barrierType", &Barrier::barrierType)
        .field("numberSpeite", &Barrier::numberSpeite)
        .field("dropSpeed", &Barrier::dropSpeed);
    reg.add<SetWallPos>("SetWallPos").field("wallType", &SetWallPos::wallType);
    reg.add<Brisko::CameraAutoAdaption>("CameraAutoAdaption")
        .field("cam", &Brisko::CameraAutoAdaption::cam)
        .field("devHeight", &Brisko::CameraAutoAdaption::devHeight)
        .field("devWidth", &Brisko::CameraAutoAdaption::devWidth);
}
