#pragma once
// GameMgr: the centre of a level. It holds the game state and the current level,
// finds the parts of the playfield under the scene root "环境", loads and groups
// the level picture, reveals groups when balls touch them, drops multiplier
// gates, watches every frame for the end of the level and carries out the
// screens' requests (start, replay, skip, continue, give up, return home).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/async/Routine.h"
#include "gameplay/GameState.h"
#include "gameplay/PlayerManager.h"
#include "services/records/BeatLevelConfig.h"
#include "services/records/DropProConfig.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

class Controller;
class ObjectPoolMgr;
class MySvg;
class MySvgImporter;

class GameMgr : public engine::Component {
  public:
    GameMgr() = default;
    // A copy is a fresh manager with the same editor settings.
    GameMgr(const GameMgr& o)
        : Component(o),
          Effect(o.Effect),
          Effect1(o.Effect1),
          Barrier(o.Barrier),
          objectPoolMgr(o.objectPoolMgr) {}
    ~GameMgr() override;

    // ---- editor content
    engine::Ref<engine::ParticleSystem> Effect;
    engine::Ref<engine::ParticleSystem> Effect1;
    engine::Ref<engine::GameObject> Barrier;
    bool isWin = false;

    // ---- level state
    engine::Ref<MySvgImporter> svgImporter;
    engine::Ref<engine::GameObject> objParent;
    std::vector<engine::Ref<MySvg>> mySvgs;
    engine::Ref<engine::GameObject> curLevelObj;
    float showedGroups = 0;
    engine::Ref<engine::GameObject> spawnObject;
    engine::Ref<engine::GameObject> lineRender;
    bool isCol = false;
    bool guoguan = false;
    std::vector<std::vector<engine::MeshRenderer*>> groupObjs;
    std::vector<engine::MeshRenderer*> allNodes;

    static GameMgr* Instance() { return instance; }

    GameState CurrentState() const { return currentState; }
    void CurrentState(GameState s) { currentState = s; }
    int32_t CurrentLevel() const { return currentLevel; }
    void CurrentLevel(int32_t lv) { currentLevel = lv; }
    ::PlayerManager* PlayerManager() const { return playerManager.get(); }
    Controller* BallCntroller() const;
    void BallCntroller(Controller* c);
    ::ObjectPoolMgr* ObjectPoolMgr() const;
    void ObjectPoolMgr(::ObjectPoolMgr* mgr);
    bool IsPausing() const { return isPausing; }
    void IsPausing(bool on) { isPausing = on; }
    float CurRankCoin() const { return curRankCoin; }
    void CurRankCoin(float v) { curRankCoin = v; }

    // ---- scene
    // `path` below the first root named `name`; logs and yields nullptr when absent.
    engine::GameObject* GetSceneObject(const std::string& name, const std::string& path);
    void ShowSceneObject(bool isShow);
    void PlayWinEffect(bool isShow);

    // ---- picture reveal
    void GetAllSvg(const std::vector<engine::Ref<MySvg>>& svgs);
    void SetObjToGroup();
    void ShowShape(engine::GameObject* obj, engine::Vec3 position);
    bool CheckGameOver() const;
    // The reveal group count the picture is split into.
    int32_t GroupCount() const;

    // ---- gates
    void CreateBarrier(engine::Vec3 position);
    float GetProByBallNum();
    std::vector<std::shared_ptr<const Brisko::Common::DropProConfig>> GetDropPro();
    float GetAddPro(int num);
    std::shared_ptr<const Brisko::Common::BeatLevelConfig> GetCurLevelConfig(int lv);

    // ---- level flow
    void StartGame(int lv);
    void CheckGameFail();
    void GameWin();
    void GameFail();
    void GameFailAndNotContinue();
    void SkipGame();
    void GameContinue();
    void GamePause();
    void GameReset();
    void ReturnLobby();
    void GameStart();
    void RecyleAllBarrier();
    void RecyleBall(engine::GameObject* ball);

    void onAwake() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onDestroy() override;

  private:
    engine::Routine Load(int lv);
    engine::Routine CheckGameWin();
    void startWinCheck();
    void returnAllBalls(bool withEffect);
    void destroyLevelObject();
    void setActive(const engine::Ref<engine::GameObject>& obj, bool on);
    void setPlayParameter(bool on);
    void storeProgress();
    // A level that cannot be played: the error is logged, the field is cleared
    // and, on the next frame, the home window comes back with a message.
    void levelCannotStart(int level, const std::string& why);
    engine::Routine showLevelError(int level);
    static void sendAnalytics(const char* event, const char* description, int level);
    static void playSound(const char* name);

    float curRankCoin = 0;
    bool isPausing = false;
    int32_t currentLevel = 1;
    static inline GameMgr* instance = nullptr;
    engine::Ref<Controller> ballCntroller;
    GameState currentState = GameState::HomePage;
    std::unique_ptr<::PlayerManager> playerManager;
    engine::Ref<::ObjectPoolMgr> objectPoolMgr;
    // Bumped by every load and by leaving the level, so a stale second load step stops.
    uint64_t loadSerial_ = 0;
    bool loading_ = false;

    friend void registerGameplayComponents();
};
