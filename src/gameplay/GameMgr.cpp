#include "gameplay/GameMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/EventLog.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/async/Scheduler.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "framework/Game.h"
#include "gameplay/Ball.h"
#include "gameplay/Barrier.h"
#include "gameplay/Controller.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameConst.h"
#include "gameplay/GateSpacing.h"
#include "gameplay/LevelErrorNotice.h"
#include "gameplay/ObjectPoolMgr.h"
#include "gameplay/PaddleController.h"
#include "gameplay/PictureOutline.h"
#include "gameplay/RevealGroups.h"
#include "gameplay/SceneLookup.h"
#include "gameplay/SceneNames.h"
#include "media/AudioMgr.h"
#include "platform/SdkMgr.h"
#include "platform/Sdk_VibrationMgr.h"
#include "services/ConfigMgr.h"
#include "services/SaverMgr.h"
#include "services/records/DropProNumConfig.h"
#include "shapes/MySvg.h"
#include "shapes/MySvgImporter.h"
#include "ui/UIMgr.h"
#include "ui/WindowNames.h"

using Brisko::Common::BeatLevelConfig;
using Brisko::Common::DropProConfig;
using Brisko::Common::DropProNumConfig;

GameMgr::~GameMgr() {
    if (instance == this) instance = nullptr;
}

Controller* GameMgr::BallCntroller() const {
    return ballCntroller.get();
}
void GameMgr::BallCntroller(Controller* c) {
    ballCntroller = engine::Ref<Controller>(c);
}
::ObjectPoolMgr* GameMgr::ObjectPoolMgr() const {
    return objectPoolMgr.get();
}
void GameMgr::ObjectPoolMgr(::ObjectPoolMgr* mgr) {
    objectPoolMgr = engine::Ref<::ObjectPoolMgr>(mgr);
}

// ---------------------------------------------------------------- scene

void GameMgr::onAwake() {
    instance = this;
    engine::FramePacer::setTargetFrameRate(60);
    // Balls pass through each other: with hundreds in play they would otherwise jam.
    engine::Physics2D::ignoreLayerCollision(Ball::kLayer, Ball::kLayer);
    playerManager = std::make_unique<::PlayerManager>();
    currentLevel = playerManager->Level();
    if (engine::GameObject* paddle = GetSceneObject(SceneNames::kPlayfield, SceneNames::kPaddle)) {
        ballCntroller = engine::Ref<Controller>(paddle->getComponent<Controller>());
        // Optional: a playfield without them teaches by the hints alone.
        moveArrows_ = engine::Ref<engine::GameObject>(paddle->find("MoveArrows"));
    }
    objParent =
        engine::Ref<engine::GameObject>(GetSceneObject(SceneNames::kPlayfield, SceneNames::kShape));
    spawnObject =
        engine::Ref<engine::GameObject>(GetSceneObject(SceneNames::kPlayfield, SceneNames::kSpawn));
    lineRender = engine::Ref<engine::GameObject>(
        GetSceneObject(SceneNames::kPlayfield, SceneNames::kLineRender));
    if (engine::GameObject* shape = objParent.get())
        if (engine::GameObject* field = shape->parent()) {
            // Only the gates' spacing uses the walls; a playfield without them spaces
            // the gates without bounds.
            leftWall_ = engine::Ref<engine::GameObject>(field->find(SceneNames::kLeftWall));
            rightWall_ = engine::Ref<engine::GameObject>(field->find(SceneNames::kRightWall));
        }
    if (engine::GameObject* shape = objParent.get())
        if (engine::GameObject* o = shape->find(SceneNames::kOutline))
            outline_ = engine::Ref<PictureOutline>(o->getComponent<PictureOutline>());
    for (auto& root : gameObject().world().roots())
        if (root->name() == SceneNames::kTouchArea)
            aim_ = engine::Ref<PaddleController>(root->getComponent<PaddleController>());
    picture_ = std::make_unique<LevelPicture>(gameObject().world(), objParent.get(), lifetime(),
                                              [this] { return session_->loading; });
    beginSession(currentLevel);
}

engine::GameObject* GameMgr::GetSceneObject(const std::string& name, const std::string& path) {
    return FindSceneObject(gameObject().world(), name, path);
}

void GameMgr::setActive(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (engine::GameObject* o = obj.get()) o->setActive(on);
}

void GameMgr::ShowSceneObject(bool isShow) {
    setActive(lineRender, isShow);
    if (Controller* c = ballCntroller.get()) c->gameObject().setActive(isShow);
    setActive(objParent, isShow);
    setActive(spawnObject, isShow);
}

void GameMgr::PlayWinEffect(bool isShow) {
    for (auto* fx : {Effect.get(), Effect1.get()}) {
        if (!fx) continue;
        fx->gameObject().setActive(isShow);
        if (isShow)
            fx->play();
        else
            fx->stop();
    }
}

// ---------------------------------------------------------------- picture reveal

void GameMgr::GetAllSvg(const std::vector<engine::Ref<MySvg>>& svgs) {
    allNodes = PiecesOf(svgs);
    SetObjToGroup();
}

int32_t GameMgr::GroupCount() const {
    MySvgImporter* importer = svgImporter.get();
    return importer ? importer->Groups : 0;
}

void GameMgr::SetObjToGroup() {
    const int32_t g = GroupCount();
    // A level without a usable group count would divide by zero; it plays as one group.
    if (g < 1)
        engine::EngineLog::error("level " + std::to_string(currentLevel) +
                                 " has a group count of " + std::to_string(g) +
                                 "; the picture is revealed as one group");
    groupObjs = SplitIntoGroups(allNodes, g);
    groupIndex_.Clear();
}

void GameMgr::ShowShape(engine::GameObject* obj, engine::Vec3 position) {
    LevelSession& level = *session_;
    if (level.isCol) return;
    level.isCol = true;
    level.showedGroups += 1;
    auto* renderer = obj ? obj->getComponent<engine::MeshRenderer>() : nullptr;
    std::vector<engine::MeshRenderer*>* group =
        renderer ? groupIndex_.Find(*renderer, groupObjs) : nullptr;
    if (!group) return;
    // A shown piece no longer stops balls or the aim line; its collider leaves the
    // physics instead of staying as a sensor, which late in a level would leave
    // thousands of contacts that nothing reads.
    for (engine::MeshRenderer* r : *group) {
        if (auto* col = r->gameObject().getComponent<engine::CircleCollider2D>())
            col->setEnabled(false);
        r->setEnabled(true);
    }
    CreateBarrier(position);
    const float groups = static_cast<float>(groupObjs.size());
    EventCenter::Broadcast(MessageType::UpdateProgress,
                           static_cast<int32_t>(std::floor(level.showedGroups / groups * 100.0f)));
    // Kept as it grows, so that a game closed in the middle keeps it too.
    if (level.picture) recordPictureProgress();
    // A chain of reveals climbs in pitch.
    if (auto* audio = Game::GetMgr<AudioMgr>()) audio->TryPlayRising("CollisionAudio");
}

int32_t GameMgr::RevealedPercent() const {
    if (groupObjs.empty()) return 0;
    const float groups = static_cast<float>(groupObjs.size());
    return std::min(100,
                    static_cast<int32_t>(std::floor(session_->showedGroups / groups * 100.0f)));
}

bool GameMgr::CheckGameOver() const {
    for (const engine::MeshRenderer* r : allNodes)
        if (!r->enabled()) return false;
    return true;
}

void GameMgr::onFixedUpdate() {
    session_->LeaveNow();
    session_->isCol = false;
    session_->Step();
}

// ---------------------------------------------------------------- gates

std::shared_ptr<const BeatLevelConfig> GameMgr::GetCurLevelConfig(int lv) {
    auto* configs = Game::GetMgr<Vorn::ConfigMgr>();
    if (!configs) return nullptr;
    return configs->Get<BeatLevelConfig>(lv);
}

float GameMgr::GetProByBallNum() {
    ::ObjectPoolMgr* pools = objectPoolMgr.get();
    auto* configs = Game::GetMgr<Vorn::ConfigMgr>();
    if (!pools || !configs) return 0.01f;
    const int n = static_cast<int>(pools->ActiveObjects(PoolType::Ball).size());
    for (auto& c : configs->GetAll<DropProNumConfig>()) {
        auto rec = Vorn::ConfigMgr::As<DropProNumConfig>(c);
        if (rec && rec->ball1 <= n && n <= rec->ball2) return rec->pro / 100.0f;
    }
    return 0.01f;
}

std::vector<std::shared_ptr<const DropProConfig>> GameMgr::GetDropPro() {
    std::vector<std::shared_ptr<const DropProConfig>> out;
    auto* configs = Game::GetMgr<Vorn::ConfigMgr>();
    if (!configs) return out;
    for (auto& c : configs->GetAll<DropProConfig>())
        if (auto rec = Vorn::ConfigMgr::As<DropProConfig>(c)) out.push_back(rec);
    return out;
}

float GameMgr::GetAddPro(int num) {
    float sum = 0;
    auto drops = GetDropPro();
    for (int i = 0; i < num && i < static_cast<int>(drops.size()); ++i) sum += drops[i]->pro;
    return sum;
}

void GameMgr::CreateBarrier(engine::Vec3 position) {
    const int r1 = engine::Random::range(1, 100);
    // A player's picture has its own gate factor; a level takes its table's.
    float pro = 0;
    if (const PlayerPicture* picture = session_->picture.get()) {
        pro = picture->gate;
    } else {
        auto level = GetCurLevelConfig(currentLevel);
        if (!level) return;
        pro = level->pro;
    }
    const float p = GetProByBallNum();
    if (p * pro < static_cast<float>(r1)) return;
    auto drops = GetDropPro();
    const int r2 = engine::Random::range(1, 100);
    if (drops.size() < 5) {
        engine::EngineLog::error(
            "DropProConfig needs at least five records to choose a gate, it has " +
            std::to_string(drops.size()));
        return;
    }
    size_t chosen = 4;
    for (size_t i = 0; i < 4; ++i)
        if (GetAddPro(static_cast<int>(i) + 1) >= static_cast<float>(r2)) {
            chosen = i;
            break;
        }
    const int dropType = drops[chosen]->dropType;
    if (dropType == -1) return;
    ::ObjectPoolMgr* pools = objectPoolMgr.get();
    if (!pools) return;
    engine::GameObject* gate = pools->GetObject(PoolType::Barrier);
    if (auto* b = gate->getComponent<::Barrier>()) {
        b->SetBarrierInfo(dropType);
        b->Join(session_);
    }
    gate->setPosition(GateSpotApart(*gate, position, pools->ActiveObjects(PoolType::Barrier),
                                    leftWall_.get(), rightWall_.get()));
}

void GameMgr::RecyleAllBarrier() {
    if (::ObjectPoolMgr* pools = objectPoolMgr.get()) pools->PutAllObject(PoolType::Barrier);
}

// ---------------------------------------------------------------- level flow

namespace {
using Op = void (GameMgr::*)();
const std::pair<MessageType, Op> kListeners[] = {
    {MessageType::GameStart, &GameMgr::GameStart},
    {MessageType::GamePause, &GameMgr::GamePause},
    {MessageType::GameReset, &GameMgr::GameReset},
    {MessageType::ReturnLobby, &GameMgr::ReturnLobby},
    {MessageType::SkipGame, &GameMgr::SkipGame},
    {MessageType::GameFail, &GameMgr::GameFailAndNotContinue},
    {MessageType::ContinueGame, &GameMgr::GameContinue},
};
}  // namespace

void GameMgr::onStart() {
    for (auto& [type, op] : kListeners) keepUntilDestroyed(EventCenter::Subscribe(type, this, op));
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->ShowBannerAd();
    // The home screen's tap starts the level it shows.
    engine::startRoutine(lifetime(), prepareNextFrame(currentLevel));
}

void GameMgr::onDestroy() {
    if (instance == this) instance = nullptr;
}

void GameMgr::GameStart() {
    StartGame(currentLevel);
}

void GameMgr::sendAnalytics(const char* event, const char* description, int level) {
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->AppAnalytics(event, description, level);
}

void GameMgr::playSound(const char* name) {
    if (auto* audio = Game::GetMgr<AudioMgr>()) audio->TryPlay(name, true, 1, 1);
}

void GameMgr::beginSession(int32_t lv, std::shared_ptr<const PlayerPicture> picture) {
    const GameState state = session_ ? session_->State() : GameState::HomePage;
    // A load still under way goes on until the new one replaces it.
    const bool loading = session_ && session_->loading;
    // The same level (or picture) again, not won since: its losses so far go on counting.
    const bool same = session_ && session_->Level() == lv && session_->picture == picture;
    const int lossesBefore = same && !session_->winRecorded ? session_->Losses() : 0;
    session_ = std::make_shared<LevelSession>(lv, state, objectPoolMgr.get());
    ++sessions_;
    session_->picture = std::move(picture);
    session_->loading = loading;
    session_->lossesBefore = lossesBefore;
    // A new level starts at normal speed, whatever the last one was left at.
    session_->ApplySpeed();
    listening_.clear();
    listening_.push_back(session_->pieceHit.connect(
        [this](engine::GameObject& piece, engine::Vec3 at) { ShowShape(&piece, at); }));
    if (Controller* c = ballCntroller.get()) c->Join(session_);
    if (PaddleController* aim = aim_.get()) aim->Join(session_);
    if (PictureOutline* o = outline_.get()) o->Watch(session_);
}

void GameMgr::StartGame(int lv) {
    pictureLevel_ = nullptr;
    startLevel(lv, nullptr);
}

void GameMgr::StartPicture(std::shared_ptr<const PlayerPicture> picture,
                           std::shared_ptr<const engine::Template> level) {
    if (!picture || !level) return;
    pictureLevel_ = std::move(level);
    startLevel(currentLevel, std::move(picture));
}

void GameMgr::startLevel(int lv, std::shared_ptr<const PlayerPicture> picture) {
    stopWin();
    if (LevelPaused()) endPause();
    guoguan = false;
    if (!picture) {
        currentLevel = GameConst::PlayableLevel(lv);
        // A damaged stored progress below 1 is mended in the profile too, so that the
        // next win stores 2 rather than counting on from below 1.
        if (lv < 1 && playerManager && playerManager->Level() < 1) playerManager->Level(1);
        if (currentLevel != lv)
            if (auto* saver = Game::GetMgr<Vorn::SaverMgr>())
                saver->SaveInt(GameConst::LevelKey, 1);
        sendAnalytics("StartLevel", "进入关卡", currentLevel);
    }
    // A fresh session: no shot fired, no aim, nothing revealed.
    const bool isPicture = picture != nullptr;
    beginSession(currentLevel, std::move(picture));
    if (Controller* launcher = ballCntroller.get()) {
        engine::GameObject& paddle = launcher->gameObject();
        engine::Vec3 p = paddle.position();
        paddle.setPosition({0, p.y, p.z});
        paddle.setLocalRotation(0);
        if (engine::GameObject* lr = lineRender.get()) lr->setPosition({0, p.y + 0.2f, p.z});
        launcher->OnGameStart();
    }
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->HideBanner();
    PictureSource source;
    if (isPicture) {
        const PlayerPicture& p = *session_->picture;
        source = PictureSource(p.key, pictureLevel_, "picture " + p.id + " (" + p.name + ")");
    } else {
        try {
            source = levelFile(currentLevel);
        } catch (const std::exception& e) {
            levelCannotStart(currentLevel, e.what());
            return;
        }
    }
    // The level takes the screen in its first frame: the windows its tap closes go at once.
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) ui->CloseAtOnceThisFrame();
    engine::startRoutine(lifetime(), Load(std::move(source)));
    ShowSceneObject(true);
}

void GameMgr::levelCannotStart(int level, const std::string& why) {
    engine::EngineLog::error("level " + std::to_string(level) + " cannot be started: " + why);
    engine::EventLog::write("level", "error", {{"level", level}, {"error", why}});
    ReturnLobby();
    // Whoever asked for the level may still be opening the in-game window; the
    // home window comes back once they are done.
    engine::startRoutine(lifetime(), ShowLevelError(level, why, [this] {
                             return CurrentState() == GameState::HomePage;
                         }));
}

void GameMgr::destroyLevelObject() {
    if (PictureOutline* o = outline_.get()) o->Clear();
    allNodes.clear();
    groupObjs.clear();
    groupIndex_.Clear();
    picture_->Destroy();
    curLevelObj = nullptr;
    svgImporter = nullptr;
}

int GameMgr::levelFile(int level) {
    if (auto cfg = GetCurLevelConfig(level)) return cfg->levelname;
    return level;
}

int GameMgr::tableGroups(int lv) {
    if (lv < 0 && session_->picture && session_->picture->key == lv)
        return session_->picture->groups;
    auto cfg = GetCurLevelConfig(lv);
    return cfg ? cfg->group : 0;
}

engine::Routine GameMgr::prepareNextFrame(int level) {
    // Not in the frame that opens the card or the screen.
    co_await engine::nextFrame();
    const GameState state = CurrentState();
    if (session_->loading || (state != GameState::GameOver && state != GameState::HomePage))
        co_return;
    int file = 0;
    try {
        file = levelFile(GameConst::PlayableLevel(level));
    } catch (const std::exception&) {
        co_return;  // the level's start reports it
    }
    picture_->Prepare(file, [&] { return tableGroups(file); });
}

engine::Routine GameMgr::Load(PictureSource source) {
    const int lv = source.file;
    const uint64_t serial = ++loadSerial_;
    // The same picture again is put back rather than built anew; a new one replaces
    // the old picture, its groups and its drawing.
    const bool replay = picture_->Replayable(lv);
    if (!replay) destroyLevelObject();
    session_->loading = true;
    std::string error;
    const bool loaded = picture_->Load(
        currentLevel, source, replay, [&] { return tableGroups(lv); }, error);
    curLevelObj = engine::Ref<engine::GameObject>(picture_->Root());
    svgImporter = engine::Ref<MySvgImporter>(picture_->Importer());
    if (!loaded) {
        levelCannotStart(currentLevel, error);
        co_return;
    }

    co_await engine::nextFrame();
    // Leaving the level or starting another one meanwhile makes this load stale.
    if (serial != loadSerial_ || !svgImporter.get()) co_return;
    session_->loading = false;
    setActive(objParent, true);
    if (replay) {
        SetObjToGroup();
    } else {
        MySvgImporter* importer = svgImporter.get();
        GetAllSvg(importer->svgs);
        if (!importer->ObjectPositions.empty())
            curLevelObj->setPosition(importer->ObjectPositions[0]);
        if (PictureOutline* o = outline_.get()) o->Build(allNodes);
    }
    if (Controller* c = ballCntroller.get()) c->gameObject().setActive(true);
    picture_->Played(lv);
    CurrentState(GameState::Playing);
}

void GameMgr::onUpdate() {
    if (session_->loading)
        catchLesson_.Stop(*session_, moveArrows_.get());
    else
        catchLesson_.Update(*session_, ballCntroller.get(), moveArrows_.get());
    // Between the two load steps the old picture is gone and the new one not yet
    // grouped; an empty picture would count as complete and win the level.
    if (CurrentState() != GameState::Playing || session_->loading) return;
    if (CheckGameOver())
        startWinCheck();
    else
        CheckGameFail();
}

// ---------------------------------------------------------------- win and loss

void GameMgr::startWinCheck() {
    if (guoguan) return;
    winCheck_ = engine::startRoutine(lifetime(), CheckGameWin());
}

engine::Routine GameMgr::CheckGameWin() {
    if (guoguan) co_return;
    CurrentState(GameState::GameOver);
    guoguan = true;
    session_->celebrating = true;
    // The celebration runs at normal speed.
    session_->EndShot();
    session_->won.emit();
    co_await engine::delayMs(1000);
    if (Controller* c = ballCntroller.get()) c->gameObject().setActive(false);
    session_->IsFire = false;
    returnAllBalls(true);
    RecyleAllBarrier();
    setPlayParameter(true);
    PlayWinEffect(true);
    recordWin();
    invoke("GameWin", 3.0f, [this] { GameWin(); });
}

void GameMgr::recordWin() {
    if (session_->winRecorded) return;
    session_->winRecorded = true;
    if (session_->picture) {
        // The picture's own: the level the player is on goes on where it was.
        session_->result = recordPictureResult(false);
        return;
    }
    session_->result =
        LevelStars::Finish(session_->Level(), session_->PlaySeconds(), session_->Losses(), false);
    if (playerManager && currentLevel >= playerManager->Level()) {
        sendAnalytics("FinishLevel", "过关", currentLevel);
        storeProgress();
    }
    currentLevel += 1;
}

LevelStars::Result GameMgr::recordPictureResult(bool skipped) {
    const PlayerPicture& picture = *session_->picture;
    LevelStars::Result r;
    r.level = session_->Level();
    r.seconds = session_->PlaySeconds();
    r.par = picture.par;
    r.losses = session_->Losses();
    r.skipped = skipped;
    r.stars = skipped ? 0 : LevelStars::Earned(r.seconds, r.par, r.losses);
    recordPictureProgress(r.stars);
    r.best = PlayerPictures::Stars(picture.id);
    return r;
}

void GameMgr::stopWin() {
    winCheck_.stop();
    cancelInvoke("GameWin");
    session_->celebrating = false;
}

void GameMgr::storeProgress() {
    auto* saver = Game::GetMgr<Vorn::SaverMgr>();
    if (currentLevel >= GameConst::MaxLevel) {
        // The last level is won: the progress starts over at level 1, and the level
        // select remembers that every level has been reached.
        playerManager->Level(1);
        if (saver) saver->SaveInt(GameConst::AllLevelsFinishedKey, 1);
    } else {
        playerManager->Level(playerManager->Level() + 1);
    }
    if (saver) saver->SaveInt(GameConst::LevelKey, playerManager->Level());
}

void GameMgr::setPlayParameter(bool on) {
    if (engine::GameObject* p = objParent.get())
        if (auto* anim = p->getComponent<engine::Animator>()) anim->SetBool("Play", on);
}

void GameMgr::returnAllBalls(bool withEffect) {
    Controller* c = ballCntroller.get();
    if (!c) return;
    if (withEffect)
        c->PutAllBalls();
    else
        c->PutBallWithoutEffect();
}

void GameMgr::GameWin() {
    if (CurrentState() != GameState::GameOver) return;
    session_->celebrating = false;
    playSound("WinAudio");
    setPlayParameter(false);
    isPausing = false;
    if (auto* haptics = Game::GetMgr<Vorn::Sdk_VibrationMgr>())
        haptics->Shake(Vorn::Sdk_VibrationMgr::EHapticTypes::Success);
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
        ui->CreateMain(WindowNames::kWin);
        ui->Close(WindowNames::kGame, false);
    }
    // While the card is up, the level it leads to is built.
    engine::startRoutine(lifetime(), prepareNextFrame(currentLevel));
}

void GameMgr::CheckGameFail() {
    Controller* c = ballCntroller.get();
    if (!c || c->CurBallNum() > 0 || c->CurFireTimes() > 0) return;
    setActive(lineRender, false);
    playSound("FailAudio");
    if (auto* haptics = Game::GetMgr<Vorn::Sdk_VibrationMgr>())
        haptics->Shake(Vorn::Sdk_VibrationMgr::EHapticTypes::Failure);
    CurrentState(GameState::GameOver);
    session_->EndShot();
    // A loss costs the level's next win a star, whether it goes on or starts again.
    ++session_->losses;
    if (session_->picture) recordPictureProgress();
    RecyleAllBarrier();
    session_->IsFire = false;
    returnAllBalls(false);
    session_->lost.emit();
    GameFail();
}

void GameMgr::GameFail() {
    isPausing = false;
    if (CurrentState() != GameState::GameOver) return;
    sendAnalytics("LevelFail", "过关", currentLevel);
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
        ui->Close(WindowNames::kGame, false);
        ui->CreateMain(WindowNames::kFail);
    }
}

void GameMgr::GameContinue() {
    // A new shot, in the same level (its stars count the loss before it).
    session_->EndShot();
    ++session_->continues;
    CurrentState(GameState::Playing);
    setActive(objParent, true);
    if (Controller* c = ballCntroller.get()) c->OnGameStart();
    setActive(lineRender, true);
    session_->IsFire = false;
}

void GameMgr::GameFailAndNotContinue() {
    sendAnalytics("FailNotAd", "过关", currentLevel);
    if (Controller* c = ballCntroller.get()) c->gameObject().setActive(false);
    setActive(objParent, false);
}

void GameMgr::SkipGame() {
    // A win or a skip already under way: the video came back too late to skip anything.
    if (guoguan) return;
    session_->EndShot();
    // A skipped level ends as a won one does: with the whole picture shown.
    for (auto& group : groupObjs)
        for (engine::MeshRenderer* r : group) {
            if (auto* col = r->gameObject().getComponent<engine::CircleCollider2D>()) {
                col->setIsTrigger(true);
                col->setEnabled(true);
            }
            r->setEnabled(true);
        }
    // The whole picture shows, as the bar says.
    EventCenter::Broadcast(MessageType::UpdateProgress, 100);
    returnAllBalls(true);
    RecyleAllBarrier();
    setPlayParameter(true);
    PlayWinEffect(true);
    // The skip is its own win: no FinishLevel, and nothing left to record later.
    session_->winRecorded = true;
    if (session_->picture) {
        // A player's picture skipped is shown whole and earns no stars.
        session_->result = recordPictureResult(true);
    } else {
        if (playerManager && currentLevel >= playerManager->Level()) storeProgress();
        currentLevel += 1;
        session_->result = LevelStars::Finish(session_->Level(), session_->PlaySeconds(),
                                              session_->Losses(), true);
    }
    guoguan = true;
    session_->celebrating = true;
    invoke("GameWin", 3.0f, [this] { GameWin(); });
}

void GameMgr::leaveLevel() {
    // Leaving during the win celebration keeps the win, whether or not the
    // celebration got as far as recording it.
    if (guoguan) recordWin();
    stopWin();
    if (LevelPaused()) endPause();
    CurrentState(GameState::HomePage);
    session_->EndShot();
    PlayWinEffect(false);
    setPlayParameter(false);
    guoguan = false;
    session_->IsFire = false;
}

void GameMgr::GameReset() {
    // A restart during the win celebration replays the level just won.
    leaveLevel();
    RecyleAllBarrier();
    // A picture played again in place stays up; one to be built anew is hidden first.
    bool inPlace = false;
    std::shared_ptr<const PlayerPicture> picture = session_->picture;
    try {
        inPlace = picture_->Replayable(picture ? picture->key : levelFile(LevelInPlay()));
    } catch (const std::exception&) {
        // StartGame reports the table's fault.
    }
    if (!inPlace) setActive(objParent, false);
    returnAllBalls(true);
    if (picture)
        StartPicture(std::move(picture), pictureLevel_);
    else
        StartGame(LevelInPlay());
}

void GameMgr::ReturnLobby() {
    leaveLevel();
    pictureLevel_ = nullptr;
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->ShowBannerAd();
    returnAllBalls(true);
    RecyleAllBarrier();
    ++loadSerial_;
    session_->loading = false;
    destroyLevelObject();
    setActive(objParent, false);
    if (Controller* c = ballCntroller.get()) c->gameObject().setActive(false);
    setActive(lineRender, false);
    // The home screen's tap starts the level it shows.
    engine::startRoutine(lifetime(), prepareNextFrame(currentLevel));
}

void GameMgr::GamePause() {
    session_->frozen.emit();
    if (CurrentState() == GameState::GameOver) {
        CurrentState(GameState::HomePage);
    } else if (CurrentState() == GameState::Playing) {
        CurrentState(GameState::GamePause);
        isPausing = true;
    }
    ShowSceneObject(false);
}

// ---------------------------------------------------------------- pause

bool GameMgr::CanPause() const {
    return session_->CanPause();
}

void GameMgr::PauseLevel() {
    if (!CanPause()) return;
    isPausing = true;
    session_->Pause();
    // The card shows and closes without a scaled wait: every way out lets time run first.
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) ui->CreateMain(WindowNames::kPause);
}

void GameMgr::ResumeLevel() {
    if (!LevelPaused()) return;
    endPause();
    CurrentState(session_->pausedFrom);
    engine::EventLog::write("level", "resume", {{"level", LevelInPlay()}});
}

void GameMgr::endPause() {
    session_->EndPause();
    isPausing = false;
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) ui->Close(WindowNames::kPause, false);
}

void GameMgr::onApplicationPause(bool paused) {
    // The card waits for the player's return; resuming is theirs to choose.
    if (paused) PauseLevel();
}

// ---------------------------------------------------------------- a player's picture

void GameMgr::recordPictureProgress(int stars) {
    const PlayerPicture* picture = session_->picture.get();
    if (!picture) return;
    PlayerPictures::Record(picture->id, stars >= 0 ? 100 : RevealedPercent(), stars);
}
