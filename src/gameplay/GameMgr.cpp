#include "gameplay/GameMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/EventLog.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/async/Scheduler.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "gameplay/Ball.h"
#include "gameplay/Barrier.h"
#include "gameplay/Controller.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameConst.h"
#include "gameplay/ObjectPoolMgr.h"
#include "gameplay/PaddleController.h"
#include "gameplay/PictureOutline.h"
#include "gameplay/SceneNames.h"
#include "media/AudioMgr.h"
#include "media/LocalizeMgr.h"
#include "platform/SdkMgr.h"
#include "platform/Sdk_VibrationMgr.h"
#include "platform/dialogs/OverlayDialogs.h"
#include "services/ConfigMgr.h"
#include "services/SaverMgr.h"
#include "services/records/DropProNumConfig.h"
#include "shapes/MySvg.h"
#include "shapes/MySvgImporter.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"
#include "ui/WindowNames.h"

using Brisko::Common::BeatLevelConfig;
using Brisko::Common::DropProConfig;
using Brisko::Common::DropProNumConfig;

namespace {

// Shape lists may hold raw pointers or handles; both read the same here.
template <typename P>
auto* rawOf(const P& p) {
    if constexpr (requires { p.get(); })
        return p.get();
    else
        return p;
}

}  // namespace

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
    if (engine::GameObject* paddle = GetSceneObject(SceneNames::kPlayfield, SceneNames::kPaddle))
        ballCntroller = engine::Ref<Controller>(paddle->getComponent<Controller>());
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
}

engine::GameObject* GameMgr::GetSceneObject(const std::string& name, const std::string& path) {
    engine::GameObject* root = nullptr;
    for (auto& r : engine::World::current().roots())
        if (!r->isDestroyed() && r->name() == name) {
            root = r.get();
            break;
        }
    engine::GameObject* found = root ? root->find(path) : nullptr;
    // A scene that lacks a part the game needs is broken content: say so even in a quiet run.
    if (!found) Log::Error("查找失败，请检查路径是否正确" + path);
    return found;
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
    allNodes.clear();
    for (auto& s : svgs) {
        MySvg* svg = s.get();
        if (!svg) continue;
        for (auto& r : svg->children)
            if (auto* renderer = rawOf(r)) allNodes.push_back(renderer);
    }
    SetObjToGroup();
}

int32_t GameMgr::GroupCount() const {
    MySvgImporter* importer = svgImporter.get();
    return importer ? importer->Groups : 0;
}

void GameMgr::SetObjToGroup() {
    groupObjs.clear();
    groupIndex_.clear();
    int32_t g = GroupCount();
    if (g < 1) {
        // A level without a usable group count would divide by zero; it plays as one group.
        engine::EngineLog::error("level " + std::to_string(currentLevel) +
                                 " has a group count of " + std::to_string(g) +
                                 "; the picture is revealed as one group");
        g = 1;
    }
    const size_t n = allNodes.size();
    const size_t k = n / static_cast<size_t>(g);
    for (int32_t i = 0; i < g; ++i) {
        auto first = allNodes.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(i) * k);
        groupObjs.emplace_back(first, first + static_cast<std::ptrdiff_t>(k));
    }
    for (size_t i = static_cast<size_t>(g) * k; i < n; ++i) groupObjs.back().push_back(allNodes[i]);
}

std::vector<engine::MeshRenderer*>* GameMgr::groupOf(const engine::MeshRenderer& piece) {
    // Looked up by the hit piece on every reveal: an index, made at the first one, rather
    // than a search through every piece of the picture.
    if (groupIndex_.empty()) {
        for (size_t g = 0; g < groupObjs.size(); ++g)
            for (engine::MeshRenderer* r : groupObjs[g]) groupIndex_.emplace_back(r, g);
        std::sort(groupIndex_.begin(), groupIndex_.end());
    }
    auto it = std::lower_bound(groupIndex_.begin(), groupIndex_.end(),
                               std::pair<const engine::MeshRenderer*, size_t>{&piece, 0});
    return it != groupIndex_.end() && it->first == &piece ? &groupObjs[it->second] : nullptr;
}

void GameMgr::ShowShape(engine::GameObject* obj, engine::Vec3 position) {
    if (isCol) return;
    isCol = true;
    showedGroups += 1;
    auto* renderer = obj ? obj->getComponent<engine::MeshRenderer>() : nullptr;
    std::vector<engine::MeshRenderer*>* group = renderer ? groupOf(*renderer) : nullptr;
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
                           static_cast<int32_t>(std::floor(showedGroups / groups * 100.0f)));
    // A chain of reveals climbs in pitch.
    if (auto* audio = Game::GetMgr<AudioMgr>()) audio->TryPlayRising("CollisionAudio");
}

int32_t GameMgr::RevealedPercent() const {
    if (groupObjs.empty()) return 0;
    const float groups = static_cast<float>(groupObjs.size());
    return std::min(100, static_cast<int32_t>(std::floor(showedGroups / groups * 100.0f)));
}

bool GameMgr::CheckGameOver() const {
    for (const engine::MeshRenderer* r : allNodes)
        if (!r->enabled()) return false;
    return true;
}

void GameMgr::onFixedUpdate() {
    isCol = false;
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
    auto level = GetCurLevelConfig(currentLevel);
    const float p = GetProByBallNum();
    if (!level || p * level->pro < static_cast<float>(r1)) return;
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
    if (auto* b = gate->getComponent<::Barrier>()) b->SetBarrierInfo(dropType);
    gate->setPosition(GateSpotApart(*gate, position));
}

namespace {
// World size of an object's box collider; zero without one.
engine::Vec2 boxSize(const engine::GameObject* o) {
    auto* box = o ? o->getComponent<engine::BoxCollider2D>() : nullptr;
    if (!box) return {0, 0};
    const engine::Vec3 s = o->lossyScale();
    return {box->size().x * std::fabs(s.x), box->size().y * std::fabs(s.y)};
}
}  // namespace

engine::Vec3 GameMgr::GateSpotApart(const engine::GameObject& gate, engine::Vec3 at) {
    ::ObjectPoolMgr* pools = objectPoolMgr.get();
    const engine::Vec2 size = boxSize(&gate);
    if (!pools || size.x <= 0 || size.y <= 0) return at;
    // A little air between neighbours keeps their numbers apart.
    const float stepX = size.x * 1.08f, stepY = size.y * 1.15f;
    std::vector<engine::Vec3> others;
    for (const auto& ref : pools->ActiveObjects(PoolType::Barrier))
        if (engine::GameObject* o = ref.get(); o && o != &gate) others.push_back(o->position());
    auto free = [&](float x, float y) {
        for (const engine::Vec3& o : others)
            if (std::fabs(o.x - x) < stepX && std::fabs(o.y - y) < stepY) return false;
        return true;
    };
    float lo = -1e9f, hi = 1e9f;
    if (engine::GameObject* l = leftWall_.get()) lo = l->position().x + boxSize(l).x / 2;
    if (engine::GameObject* r = rightWall_.get()) hi = r->position().x - boxSize(r).x / 2;
    lo += size.x / 2;
    hi -= size.x / 2;
    const float x0 = lo <= hi ? std::clamp(at.x, lo, hi) : at.x;
    for (int row = 0; row < 4; ++row) {
        const float y = at.y + static_cast<float>(row) * stepY;
        for (int k = 0; k <= 12; ++k) {
            // 0, +1, -1, +2, -2, ... steps from where it dropped.
            const float offset =
                static_cast<float>((k + 1) / 2) * stepX * (k % 2 == 1 ? 1.0f : -1.0f);
            const float x = x0 + offset;
            if (lo <= hi && (x < lo - 1e-4f || x > hi + 1e-4f)) continue;
            if (free(x, y)) return {x, y, at.z};
        }
    }
    return at;
}

void GameMgr::RecyleAllBarrier() {
    if (::ObjectPoolMgr* pools = objectPoolMgr.get()) pools->PutAllObject(PoolType::Barrier);
}

void GameMgr::RecyleBall(engine::GameObject* ball) {
    if (Controller* c = ballCntroller.get()) c->PutBall(ball);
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

void GameMgr::StartGame(int lv) {
    stopWin();
    if (levelPaused_) endPause();
    guoguan = false;
    winRecorded_ = false;
    currentLevel = GameConst::PlayableLevel(lv);
    // A damaged stored progress below 1 is mended in the profile too, so that the
    // next win stores 2 rather than counting on from below 1.
    if (lv < 1 && playerManager && playerManager->Level() < 1) playerManager->Level(1);
    levelInPlay_ = currentLevel;
    if (currentLevel != lv)
        if (auto* saver = Game::GetMgr<Vorn::SaverMgr>()) saver->SaveInt(GameConst::LevelKey, 1);
    sendAnalytics("StartLevel", "进入关卡", currentLevel);
    PaddleController::IsFire = false;
    Controller* launcher = ballCntroller.get();
    if (launcher) {
        engine::GameObject& paddle = launcher->gameObject();
        engine::Vec3 p = paddle.position();
        paddle.setPosition({0, p.y, p.z});
        paddle.setLocalRotation(0);
        if (engine::GameObject* lr = lineRender.get()) lr->setPosition({0, p.y + 0.2f, p.z});
        launcher->OnGameStart();
    }
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->HideBanner();
    int n = currentLevel;
    try {
        n = levelFile(currentLevel);
    } catch (const std::exception& e) {
        levelCannotStart(currentLevel, e.what());
        return;
    }
    showedGroups = 0;
    engine::startRoutine(lifetime(), Load(n));
    ShowSceneObject(true);
}

void GameMgr::levelCannotStart(int level, const std::string& why) {
    engine::EngineLog::error("level " + std::to_string(level) + " cannot be started: " + why);
    engine::EventLog::write("level", "error", {{"level", level}, {"error", why}});
    ReturnLobby();
    // Whoever asked for the level may still be opening the in-game window; the
    // home window comes back once they are done.
    engine::startRoutine(lifetime(), showLevelError(level, why));
}

engine::Routine GameMgr::showLevelError(int level, std::string why) {
    co_await engine::nextFrame();
    // An in-game window that is still opening is let finish first, or the close
    // below would be lost in its opening.
    for (int i = 0; i < 60; ++i) {
        auto* ui = Game::GetMgr<Vorn::UIMgr>();
        if (!ui) break;
        Vorn::UIMain* game = ui->Get(WindowNames::kGame);
        const bool opening =
            ui->IsLoading(WindowNames::kGame) ||
            (game && game->IsShowing() && game->FsmState() != Vorn::UIMain::State::Showed);
        if (!opening) break;
        co_await engine::nextFrame();
    }
    if (currentState != GameState::HomePage) co_return;  // another level started meanwhile
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
        for (const char* window : {WindowNames::kGame, WindowNames::kWin, WindowNames::kFail})
            ui->Close(window, false);
        ui->CreateMain(WindowNames::kHome);
    }
    auto text = [](const char* key, const char* fallback) {
        auto* local = Game::GetMgr<Brisko::LocalizeMgr>();
        std::string s = local ? local->GetByKey(std::string_view(key)) : std::string();
        return s.empty() || s == Brisko::LocalizeMgr::kNotFound ? std::string(fallback) : s;
    };
    std::string message = text("LevelCannotStart", "Level {0} cannot be started.");
    if (auto at = message.find("{0}"); at != std::string::npos)
        message.replace(at, 3, std::to_string(level));
    message += "\n" + engine::Resources::instance().insideNames(why);
    static platform::OverlayDialogs dialogs;
    dialogs.ShowAlert(text("LevelErrorTitle", "Sorry"), message, text("OK", "OK"));
}

void GameMgr::destroyLevelObject() {
    loadedLevel_ = 0;
    if (PictureOutline* o = outline_.get()) o->Clear();
    allNodes.clear();
    groupObjs.clear();
    groupIndex_.clear();
    if (engine::GameObject* old = curLevelObj.get()) engine::World::current().destroyImmediate(old);
    curLevelObj = nullptr;
    svgImporter = nullptr;
}

int GameMgr::levelFile(int level) {
    if (auto cfg = GetCurLevelConfig(level)) return cfg->levelname;
    return level;
}

bool GameMgr::setGroups(MySvgImporter& importer, int lv, int pieces, std::string* error) {
    int group = 0;
    try {
        if (auto cfg = GetCurLevelConfig(lv)) group = cfg->group;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        else
            levelCannotStart(currentLevel, e.what());
        return false;
    }
    if (group > pieces) {
        // More groups than pieces would leave groups empty, and the first reveal
        // would show the whole picture.
        if (!error)
            engine::EngineLog::warning(
                "level " + std::to_string(currentLevel) + ": BeatLevelConfig " +
                std::to_string(lv) + " asks for " + std::to_string(group) + " groups but " +
                std::string(GameConst::LevelPath) + std::to_string(lv) + " has " +
                std::to_string(pieces) + " pieces; using " + std::to_string(pieces));
        group = pieces;
    }
    importer.SetGroup(group);
    return true;
}

bool GameMgr::pictureReplayable(int lv) const {
    return lv == loadedLevel_ && !loading_ && curLevelObj.get() && svgImporter.get();
}

void GameMgr::resetPicture() {
    MySvgImporter* importer = svgImporter.get();
    const bool shown = importer && importer->isShow;
    for (engine::MeshRenderer* r : allNodes) {
        if (auto* col = r->gameObject().getComponent<engine::CircleCollider2D>()) {
            col->setIsTrigger(false);
            col->setEnabled(true);
        }
        r->setEnabled(shown);
    }
}

engine::GameObject* GameMgr::makePicture(int lv, engine::GameObject* parent, std::string& error,
                                         int& pieces) {
    const std::string path = std::string(GameConst::LevelPath) + std::to_string(lv);
    std::string reason;
    auto level = engine::Resources::instance().load<engine::Template>(path, &reason);
    if (!level) {
        error = reason;
        return nullptr;
    }
    engine::World& world = engine::World::current();
    engine::GameObject* obj = nullptr;
    try {
        obj = level->instantiate(world, parent);
    } catch (const std::exception& e) {
        error = "level asset " + path + ": " + e.what();
        return nullptr;
    }
    obj->setPosition({0, 0, 0});
    obj->setLocalScale(engine::Vec3::one());
    auto fail = [&](std::string why) {
        error = std::move(why);
        world.destroyImmediate(obj);
        return nullptr;
    };
    MySvgImporter* importer = obj->getComponent<MySvgImporter>();
    if (!importer) return fail("level asset " + path + " has no MySvgImporter on its root");
    // Nothing is built before the picture is known to be playable: it has pieces,
    // and all of them lie inside the walls, above the launcher.
    const engine::Vec3 shownAt =
        importer->ObjectPositions.empty() ? engine::Vec3{} : importer->ObjectPositions[0];
    const MySvgImporter::PictureCheck check =
        importer->CheckPicture(shownAt, GameConst::PlayfieldMin, GameConst::PlayfieldMax);
    if (!check.error.empty()) return fail("level asset " + path + ": " + check.error);
    pieces = check.pieces;
    std::string why;
    if (!setGroups(*importer, lv, check.pieces, &why)) return fail(why);
    // The pieces start hidden, as the importer sets itself when it wakes (one built
    // ahead wakes only once it is built).
    importer->isShow = false;
    importer->ImportSVG();
    // Already where the next frame puts it, so its pieces enter the physics in place
    // rather than being placed and moved again.
    if (!importer->ObjectPositions.empty()) obj->setPosition(importer->ObjectPositions[0]);
    return obj;
}

bool GameMgr::PrepareLevel(int level) {
    if (loading_) return false;
    int file = 0;
    try {
        file = levelFile(GameConst::PlayableLevel(level));
    } catch (const std::exception&) {
        return false;  // the level's start reports it
    }
    if (prepared_.file == file && prepared_.root.get()) return true;
    dropPrepared();
    engine::World& world = engine::World::current();
    // A root of its own, at rest: the picture is built as under the level's container
    // at its start, whatever that container's animation is doing meanwhile. It is
    // built inactive, so that nothing of it joins the physics or the drawing.
    engine::GameObject* holder = preparedHolder_.get();
    if (!holder) {
        holder = world.createObject("Prepared picture");
        preparedHolder_ = engine::Ref<engine::GameObject>(holder);
    }
    holder->setActive(false);
    std::string error;
    int pieces = 0;
    engine::GameObject* obj = makePicture(file, holder, error, pieces);
    if (!obj) return false;  // the level's start reports it
    // Then it wakes, now rather than at the level's start, but stays out of sight and
    // out of play: its colliders and what it draws (its soft edges; the pieces are
    // hidden) are switched off until the level starts.
    std::vector<engine::Ref<engine::Component>> off;
    auto switchOff = [&](engine::Component* c) {
        if (!c->enabled()) return;
        c->setEnabled(false);
        off.emplace_back(c);
    };
    for (auto* c : obj->getComponentsInChildren<engine::Collider2D>(true)) switchOff(c);
    for (auto* r : obj->getComponentsInChildren<engine::Renderer>(true)) switchOff(r);
    holder->setActive(true);
    prepared_ = {file, pieces, engine::Ref<engine::GameObject>(obj), std::move(off)};
    return true;
}

engine::GameObject* GameMgr::takePrepared(int lv, int& pieces) {
    engine::GameObject* obj = prepared_.root.get();
    if (!obj || prepared_.file != lv) {
        dropPrepared();  // of another level
        return nullptr;
    }
    pieces = prepared_.pieces;
    const std::vector<engine::Ref<engine::Component>> off = std::move(prepared_.switchedOff);
    prepared_ = {};
    obj->setParent(objParent.get(), false);
    for (const auto& ref : off)
        if (engine::Component* c = ref.get()) c->setEnabled(true);
    return obj;
}

void GameMgr::dropPrepared() {
    if (engine::GameObject* old = prepared_.root.get())
        engine::startRoutine(lifetime(), discardWhenStarted(engine::Ref<engine::GameObject>(old)));
    prepared_ = {};
}

engine::Routine GameMgr::discardWhenStarted(engine::Ref<engine::GameObject> picture) {
    // Out of sight and out of play as it is, it goes once the level that replaced it is
    // in play, rather than in the frames that start it.
    co_await engine::nextFrame();
    while (loading_) co_await engine::nextFrame();
    co_await engine::nextFrame();
    if (engine::GameObject* o = picture.get()) engine::World::current().destroyImmediate(o);
}

engine::Routine GameMgr::prepareNextFrame(int level) {
    // Not in the frame that opens the card or the screen.
    co_await engine::nextFrame();
    if (currentState == GameState::GameOver || currentState == GameState::HomePage)
        PrepareLevel(level);
}

bool GameMgr::buildPicture(int lv) {
    destroyLevelObject();
    engine::GameObject* parent = objParent.get();
    if (parent) {
        parent->setPosition({0, 0, 0});
        parent->setLocalScale(engine::Vec3::one());
    }
    int pieces = 0;
    engine::GameObject* obj = takePrepared(lv, pieces);
    if (!obj) {
        std::string error;
        obj = makePicture(lv, parent, error, pieces);
        if (!obj) {
            levelCannotStart(currentLevel, error);
            return false;
        }
    }
    curLevelObj = engine::Ref<engine::GameObject>(obj);
    svgImporter = engine::Ref<MySvgImporter>(obj->getComponent<MySvgImporter>());
    // Read from the table again (and warned of) as the level starts.
    return setGroups(*svgImporter, lv, pieces);
}

engine::Routine GameMgr::Load(int lv) {
    const uint64_t serial = ++loadSerial_;
    // The same picture again: its pieces are put back rather than built anew.
    const bool replay = pictureReplayable(lv);
    loading_ = true;
    if (replay) {
        resetPicture();
        if (!setGroups(*svgImporter, lv, static_cast<int>(allNodes.size()))) co_return;
    } else if (!buildPicture(lv)) {
        co_return;
    }

    co_await engine::nextFrame();
    // Leaving the level or starting another one meanwhile makes this load stale.
    if (serial != loadSerial_ || !svgImporter.get()) co_return;
    loading_ = false;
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
    loadedLevel_ = lv;
    currentState = GameState::Playing;
}

void GameMgr::onUpdate() {
    // Between the two load steps the old picture is gone and the new one not yet
    // grouped; an empty picture would count as complete and win the level.
    if (currentState != GameState::Playing || loading_) return;
    if (CheckGameOver())
        startWinCheck();
    else
        CheckGameFail();
}

void GameMgr::startWinCheck() {
    if (guoguan) return;
    winCheck_ = engine::startRoutine(lifetime(), CheckGameWin());
}

engine::Routine GameMgr::CheckGameWin() {
    if (guoguan) co_return;
    currentState = GameState::GameOver;
    guoguan = true;
    celebrating_ = true;
    co_await engine::delayMs(1000);
    if (Controller* c = ballCntroller.get()) c->gameObject().setActive(false);
    PaddleController::IsFire = false;
    returnAllBalls(true);
    RecyleAllBarrier();
    setPlayParameter(true);
    PlayWinEffect(true);
    recordWin();
    invoke("GameWin", 3.0f, [this] { GameWin(); });
}

void GameMgr::recordWin() {
    if (winRecorded_) return;
    winRecorded_ = true;
    if (playerManager && currentLevel >= playerManager->Level()) {
        sendAnalytics("FinishLevel", "过关", currentLevel);
        storeProgress();
    }
    currentLevel += 1;
}

void GameMgr::stopWin() {
    winCheck_.stop();
    cancelInvoke("GameWin");
    celebrating_ = false;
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
    if (currentState != GameState::GameOver) return;
    celebrating_ = false;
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
    currentState = GameState::GameOver;
    RecyleAllBarrier();
    PaddleController::IsFire = false;
    returnAllBalls(false);
    GameFail();
}

void GameMgr::GameFail() {
    isPausing = false;
    if (currentState != GameState::GameOver) return;
    sendAnalytics("LevelFail", "过关", currentLevel);
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
        ui->Close(WindowNames::kGame, false);
        ui->CreateMain(WindowNames::kFail);
    }
}

void GameMgr::GameContinue() {
    currentState = GameState::Playing;
    setActive(objParent, true);
    if (Controller* c = ballCntroller.get()) c->OnGameStart();
    setActive(lineRender, true);
    PaddleController::IsFire = false;
}

void GameMgr::GameFailAndNotContinue() {
    sendAnalytics("FailNotAd", "过关", currentLevel);
    if (Controller* c = ballCntroller.get()) c->gameObject().setActive(false);
    setActive(objParent, false);
}

void GameMgr::SkipGame() {
    // A skipped level ends as a won one does: with the whole picture shown.
    for (auto& group : groupObjs)
        for (engine::MeshRenderer* r : group) {
            if (auto* col = r->gameObject().getComponent<engine::CircleCollider2D>()) {
                col->setIsTrigger(true);
                col->setEnabled(true);
            }
            r->setEnabled(true);
        }
    returnAllBalls(true);
    RecyleAllBarrier();
    setPlayParameter(true);
    PlayWinEffect(true);
    if (playerManager && currentLevel >= playerManager->Level()) storeProgress();
    currentLevel += 1;
    // The skip is its own win: no FinishLevel, and nothing left to record later.
    winRecorded_ = true;
    guoguan = true;
    celebrating_ = true;
    invoke("GameWin", 3.0f, [this] { GameWin(); });
}

void GameMgr::GameReset() {
    // A restart during the win celebration replays the level just won; the win
    // still counts, whether or not its celebration got as far as recording it.
    if (guoguan) recordWin();
    stopWin();
    if (levelPaused_) endPause();
    currentState = GameState::HomePage;
    PlayWinEffect(false);
    setPlayParameter(false);
    guoguan = false;
    PaddleController::IsFire = false;
    RecyleAllBarrier();
    // A picture played again in place stays up; one to be built anew is hidden first.
    bool inPlace = false;
    try {
        inPlace = pictureReplayable(levelFile(levelInPlay_));
    } catch (const std::exception&) {
        // StartGame reports the table's fault.
    }
    if (!inPlace) setActive(objParent, false);
    returnAllBalls(true);
    StartGame(levelInPlay_);
}

void GameMgr::ReturnLobby() {
    // Leaving during the win celebration keeps the win.
    if (guoguan) recordWin();
    stopWin();
    if (levelPaused_) endPause();
    currentState = GameState::HomePage;
    setPlayParameter(false);
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->ShowBannerAd();
    PaddleController::IsFire = false;
    PlayWinEffect(false);
    guoguan = false;
    returnAllBalls(true);
    RecyleAllBarrier();
    ++loadSerial_;
    loading_ = false;
    destroyLevelObject();
    setActive(objParent, false);
    if (Controller* c = ballCntroller.get()) c->gameObject().setActive(false);
    setActive(lineRender, false);
    // The home screen's tap starts the level it shows.
    engine::startRoutine(lifetime(), prepareNextFrame(currentLevel));
}

void GameMgr::GamePause() {
    if (currentState == GameState::GameOver) {
        currentState = GameState::HomePage;
    } else if (currentState == GameState::Playing) {
        currentState = GameState::GamePause;
        isPausing = true;
    }
    ShowSceneObject(false);
}

// ---------------------------------------------------------------- pause

bool GameMgr::CanPause() const {
    if (levelPaused_ || loading_) return false;
    return currentState == GameState::Playing ||
           (currentState == GameState::GameOver && celebrating_);
}

void GameMgr::PauseLevel() {
    if (!CanPause()) return;
    pausedFrom_ = currentState;
    currentState = GameState::GamePause;
    isPausing = true;
    levelPaused_ = true;
    // Game time stands still: physics, the falling gates and every timer of the
    // level wait. The window fades run on unscaled time, and the pause card shows
    // and closes without a scaled wait (every way out lets time run first).
    engine::Time::setTimeScale(0);
    engine::EventLog::write("level", "pause", {{"level", levelInPlay_}});
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) ui->CreateMain(WindowNames::kPause);
}

void GameMgr::ResumeLevel() {
    if (!levelPaused_) return;
    endPause();
    currentState = pausedFrom_;
    engine::EventLog::write("level", "resume", {{"level", levelInPlay_}});
}

void GameMgr::endPause() {
    levelPaused_ = false;
    isPausing = false;
    engine::Time::setTimeScale(1);
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) ui->Close(WindowNames::kPause, false);
}

void GameMgr::onApplicationPause(bool paused) {
    // The card waits for the player's return; resuming is theirs to choose.
    if (paused) PauseLevel();
}
