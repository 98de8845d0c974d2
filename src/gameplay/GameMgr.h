#pragma once
// GameMgr: the flow of the levels. It finds the parts of the playfield under the
// scene root "环境", starts each level with a LevelSession that it hands to the
// launcher, the aim and the outline, has the level's picture built, reveals
// groups when balls touch them, drops multiplier gates, watches every frame for
// the end of the level, runs the win and the loss, and carries out the screens'
// requests (start, replay, skip, continue, give up, return home, pause and
// resume), which reach it through the message center and LevelFlow.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/async/Routine.h"
#include "gameplay/CatchLesson.h"
#include "gameplay/GameState.h"
#include "gameplay/LevelPicture.h"
#include "gameplay/LevelSession.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/PlayerPictures.h"
#include "gameplay/RevealGroups.h"
#include "services/records/BeatLevelConfig.h"
#include "services/records/DropProConfig.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
class Template;
}  // namespace engine

class Controller;
class ObjectPoolMgr;
class PaddleController;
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

    // ---- the playfield and the picture
    engine::Ref<MySvgImporter> svgImporter;
    engine::Ref<engine::GameObject> objParent;
    std::vector<engine::Ref<MySvg>> mySvgs;
    engine::Ref<engine::GameObject> curLevelObj;
    engine::Ref<engine::GameObject> spawnObject;
    engine::Ref<engine::GameObject> lineRender;
    bool guoguan = false;
    std::vector<std::vector<engine::MeshRenderer*>> groupObjs;
    std::vector<engine::MeshRenderer*> allNodes;

    static GameMgr* Instance() { return instance; }

    // The level in play (or, before the first level starts, the one the home screen
    // shows); a new one at every level start.
    LevelSession& Session() const { return *session_; }
    // Sessions begun so far: a new number whenever a level (or picture) starts.
    uint64_t SessionCount() const { return sessions_; }
    // The same, to hand to what joins the level.
    std::shared_ptr<LevelSession> SharedSession() const { return session_; }
    GameState CurrentState() const { return session_->State(); }
    void CurrentState(GameState s) { session_->State(s); }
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

    // ---- level flow
    void StartGame(int lv);
    // Plays a player's own picture as a level, `level` being its level template: its
    // own reveal groups, gate factor and par; what it earns is the picture's, and
    // the level the player is on stays as it was (the win card's continue goes on
    // with it).
    void StartPicture(std::shared_ptr<const PlayerPicture> picture,
                      std::shared_ptr<const engine::Template> level);
    // The player's picture in play, or null.
    const PlayerPicture* PictureInPlay() const { return session_->picture.get(); }
    // The picture built ahead for the level a tap or the win card starts next, or null.
    engine::GameObject* PreparedPicture() const { return picture_->Prepared(); }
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

    // ---- pause
    // A level in play, or in its win celebration, can be paused. A paused level
    // stands still as a whole (game time stops: balls, gates, the win timers) with
    // the pause card over it, until it is resumed, restarted or left.
    bool CanPause() const;
    bool LevelPaused() const { return session_->paused; }
    void PauseLevel();
    void ResumeLevel();
    // The level that StartGame started last: a restart replays it, even once a win
    // has moved the current level on to the next.
    int32_t LevelInPlay() const { return session_->Level(); }

    void onAwake() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onDestroy() override;
    // Leaving the game (minimised, hidden, focus lost) pauses a level in play.
    void onApplicationPause(bool paused) override;

  private:
    // A new session for level `lv`, in the state (and the load) the last one left,
    // handed to the launcher, the aim and the outline, with the flow listening to it.
    void beginSession(int32_t lv, std::shared_ptr<const PlayerPicture> picture = nullptr);
    // Starts level `lv` with the session's picture source (a level file, or a
    // player's picture when `picture` is set).
    void startLevel(int lv, std::shared_ptr<const PlayerPicture> picture);
    engine::Routine Load(PictureSource source);
    // A player's picture keeps the best share revealed so far, and its stars once won.
    void recordPictureProgress(int stars = -1);
    // A player's picture won (or skipped): its stars and best, stored as its own.
    LevelStars::Result recordPictureResult(bool skipped);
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
    // The level file a level plays (its table's levelname); throws as the table does.
    int levelFile(int level);
    // The group count level file `lv`'s table record asks for; throws as the table does.
    int tableGroups(int lv);
    // What a restart and a return home do first: the win kept, its celebration and
    // a pause ended, the field cleared of effects and of the shot.
    void leaveLevel();
    // Builds `level`'s picture ahead for the level the card or the screen starts.
    engine::Routine prepareNextFrame(int level);
    void setActive(const engine::Ref<engine::GameObject>& obj, bool on);
    void setPlayParameter(bool on);
    void storeProgress();
    // A level that cannot be played: the error is logged, the field is cleared
    // and, on the next frame, the home window comes back with a message.
    void levelCannotStart(int level, const std::string& why);
    static void sendAnalytics(const char* event, const char* description, int level);
    static void playSound(const char* name);

    float curRankCoin = 0;
    bool isPausing = false;
    int32_t currentLevel = 1;
    static inline GameMgr* instance = nullptr;
    engine::Ref<Controller> ballCntroller;
    std::unique_ptr<::PlayerManager> playerManager;
    engine::Ref<::ObjectPoolMgr> objectPoolMgr;
    std::shared_ptr<LevelSession> session_;
    // The flow's own connections to the session in play.
    std::vector<engine::Connection> listening_;
    std::unique_ptr<LevelPicture> picture_;
    // The level template of the player's picture in play (with session_->picture).
    std::shared_ptr<const engine::Template> pictureLevel_;
    engine::Ref<PaddleController> aim_;
    // The faint drawing of the hidden picture: "Outline" under the picture's container.
    engine::Ref<PictureOutline> outline_;
    // Teaches catching the ball until the player has once; the launcher's arrows.
    CatchLesson catchLesson_;
    engine::Ref<engine::GameObject> moveArrows_;
    engine::Ref<engine::GameObject> leftWall_;
    engine::Ref<engine::GameObject> rightWall_;
    // Bumped by every load and by leaving the level, so a stale second load step stops.
    uint64_t loadSerial_ = 0;
    uint64_t sessions_ = 0;
    // Which of groupObjs each piece is in.
    GroupIndex groupIndex_;
    engine::RoutineHandle winCheck_;

    friend void registerGameplayComponents();
};
