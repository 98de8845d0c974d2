#pragma once
// GameMgr: the centre of a level. It holds the game state and the current level,
// finds the parts of the playfield under the scene root "环境", loads and groups
// the level picture, reveals groups when balls touch them, drops multiplier
// gates, watches every frame for the end of the level and carries out the
// screens' requests (start, replay, skip, continue, give up, return home,
// pause and resume).

#include <memory>
#include <optional>
#include <string>
#include <utility>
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
class PictureOutline;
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
    // The revealed share of the picture in whole percent, as the reveals report it;
    // 0 while no picture is grouped.
    int32_t RevealedPercent() const;

    // ---- gates
    void CreateBarrier(engine::Vec3 position);
    float GetProByBallNum();
    std::vector<std::shared_ptr<const Brisko::Common::DropProConfig>> GetDropPro();
    float GetAddPro(int num);
    std::shared_ptr<const Brisko::Common::BeatLevelConfig> GetCurLevelConfig(int lv);
    // Where a gate dropped at `at` goes so that it overlaps no gate in play: the
    // nearest free place sideways within the walls (then a row higher); `at` when
    // there is none. Gates fall at one speed, so gates apart stay apart.
    engine::Vec3 GateSpotApart(const engine::GameObject& gate, engine::Vec3 at);

    // ---- level flow
    void StartGame(int lv);
    // Builds `level`'s picture ahead, out of sight and out of play, so that its start
    // only has to bring it in: done while the win card is up for the level it leads to,
    // and on the home screen for the level its tap starts.
    // False when the level cannot be played (its start reports why) or a level is
    // loading.
    bool PrepareLevel(int level);
    // The picture built ahead, or null.
    engine::GameObject* PreparedPicture() const { return prepared_.root.get(); }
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

    // ---- pause
    // A level in play, or in its win celebration, can be paused. A paused level
    // stands still as a whole (game time stops: balls, gates, the win timers) with
    // the pause card over it, until it is resumed, restarted or left.
    bool CanPause() const;
    bool LevelPaused() const { return levelPaused_; }
    void PauseLevel();
    void ResumeLevel();
    // The level that StartGame started last: a restart replays it, even once a win
    // has moved the current level on to the next.
    int32_t LevelInPlay() const { return levelInPlay_; }

    void onAwake() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onDestroy() override;
    // Leaving the game (minimised, hidden, focus lost) pauses a level in play.
    void onApplicationPause(bool paused) override;

  private:
    engine::Routine Load(int lv);
    engine::Routine CheckGameWin();
    void startWinCheck();
    // The progress of a won (or skipped) level, and the move to the next level;
    // once per win, whether the celebration runs to its end or is cut short.
    void recordWin();
    // Stops a win celebration still running: its timers and its effects.
    void stopWin();
    // Game time runs again and the pause card closes; the state is the caller's.
    void endPause();
    void returnAllBalls(bool withEffect);
    void destroyLevelObject();
    // The group of a piece of the picture, or null.
    std::vector<engine::MeshRenderer*>* groupOf(const engine::MeshRenderer& piece);
    // The level file a level plays (its table's levelname); throws as the table does.
    int levelFile(int level);
    // The level's group count from its table, at most `pieces`, set on the importer;
    // false when the table fails. With `error` given the failure goes there and
    // nothing is logged; otherwise the clamp is warned of and a failure returns the
    // level home.
    bool setGroups(MySvgImporter& importer, int lv, int pieces, std::string* error = nullptr);
    // Whether the picture of level file `lv` is built and whole, so that playing it again
    // only needs its pieces hidden again (a retry or a restart) rather than rebuilt.
    bool pictureReplayable(int lv) const;
    // The old picture destroyed and level file `lv`'s built (or the one prepared for it
    // taken) in its place, not yet in play; false (the level returned home with an
    // error) when the file cannot be played.
    bool buildPicture(int lv);
    // Level file `lv`'s picture, built under `parent` with its pieces hidden and its
    // groups set, and its piece count; null, with nothing left behind and `error` set,
    // when it cannot be played.
    engine::GameObject* makePicture(int lv, engine::GameObject* parent, std::string& error,
                                    int& pieces);
    // The picture prepared for level file `lv`, moved under the level's container with
    // its colliders and drawing switched on again, and its piece count; null when none is.
    engine::GameObject* takePrepared(int lv, int& pieces);
    // Lets the prepared picture go: destroyed once the level starting now is in play.
    void dropPrepared();
    engine::Routine discardWhenStarted(engine::Ref<engine::GameObject> picture);
    engine::Routine prepareNextFrame(int level);
    // Every piece back as built: hidden (or shown, as the picture asks), solid, in play.
    void resetPicture();
    void setActive(const engine::Ref<engine::GameObject>& obj, bool on);
    void setPlayParameter(bool on);
    void storeProgress();
    // A level that cannot be played: the error is logged, the field is cleared
    // and, on the next frame, the home window comes back with a message.
    void levelCannotStart(int level, const std::string& why);
    engine::Routine showLevelError(int level, std::string why);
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
    // The faint drawing of the hidden picture: "Outline" under the picture's container.
    engine::Ref<PictureOutline> outline_;
    engine::Ref<engine::GameObject> leftWall_;
    engine::Ref<engine::GameObject> rightWall_;
    // Bumped by every load and by leaving the level, so a stale second load step stops.
    uint64_t loadSerial_ = 0;
    bool loading_ = false;
    // Which of groupObjs each piece is in, by piece; made when first needed after grouping.
    std::vector<std::pair<const engine::MeshRenderer*, size_t>> groupIndex_;
    // The level file whose picture is built under curLevelObj and has been played
    // (0: none, or one still loading).
    int loadedLevel_ = 0;
    // A picture built ahead under a root of its own (file 0: none).
    struct Prepared {
        int file = 0;
        int pieces = 0;
        engine::Ref<engine::GameObject> root;
        // Its colliders and renderers that the start switches on again.
        std::vector<engine::Ref<engine::Component>> switchedOff;
    };
    Prepared prepared_;
    engine::Ref<engine::GameObject> preparedHolder_;
    int32_t levelInPlay_ = 1;
    // Between a win (or a skip) and its win window.
    bool celebrating_ = false;
    bool winRecorded_ = false;
    engine::RoutineHandle winCheck_;
    bool levelPaused_ = false;
    GameState pausedFrom_ = GameState::Playing;

    friend void registerGameplayComponents();
};
