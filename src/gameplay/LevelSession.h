#pragma once
// LevelSession: one level in play, from its start to the next. The level flow
// makes one whenever a level starts (a restart is a new one, a continue after a
// loss goes on in the same) and hands it to the launcher, the aim and the
// picture's outline, and through the launcher and the flow to every ball and
// gate they put in play. What those read of the level is here, and what happens
// in it they tell through its signals, which the flow connects to when it makes
// the session and anyone else may connect to as well.
//
// The session is shared: a ball or a gate keeps the one it was handed until it
// leaves play, so one left over from an earlier level never reaches into the
// level that replaced it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Signal.h"
#include "gameplay/GameState.h"
#include "gameplay/LevelStars.h"

namespace engine {
class GameObject;
}
namespace Vorn {
class Sdk_VibrationMgr;
}
class AudioMgr;
class ObjectPoolMgr;
struct PlayerPicture;

class LevelSession {
  public:
    // `pools`: where the level's balls and gates come from and go back to.
    LevelSession(int32_t level, GameState state, ObjectPoolMgr* pools)
        : level_(level), state_(state), pools_(pools) {}
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    // The level this session plays: a restart plays it again, whatever a win has
    // since made the current level.
    int32_t Level() const { return level_; }
    // The player's own picture this session plays instead of a level of the game's
    // (null for those); Level() is then the level the player is on, unchanged by it.
    std::shared_ptr<const PlayerPicture> picture;
    GameState State() const { return state_; }
    void State(GameState s) { state_ = s; }
    // The player can aim or move the launcher, and the balls keep their speed.
    bool Playing() const { return state_ == GameState::Playing; }
    // What the level's objects use of the game around them. Any may be missing (a
    // scene shown on its own), and then the work that needs it is skipped.
    ObjectPoolMgr* Pools() const { return pools_; }
    AudioMgr* Audio() const;
    Vorn::Sdk_VibrationMgr* Haptics() const;
    // Plays a sound (restart, pitch 1, volume 1) when there is audio.
    void PlaySound(const char* name) const;

    // ---- the shot and the aim
    // The level's one shot has been fired: drags now move the launcher.
    bool IsFire = false;
    // The aim preview is on screen.
    bool Aiming = false;
    // [0] launch point, [1] end of the first segment, [2] end of the reflected one.
    std::array<engine::Vec2, 3> waypoints{};
    // Drags that moved the launcher in this session.
    int LauncherMoves = 0;
    // Balls that came back onto the launcher after the shot.
    int catches = 0;
    // The first returning ball comes down in slow motion for a player still learning
    // to catch it.
    bool catchLesson = false;

    // ---- the launcher's balls
    int32_t curBallNum = 1;    // balls in play, or waiting on the launcher
    int32_t curFireTimes = 1;  // shots left

    // ---- the reveal
    float showedGroups = 0;  // reveals counted so far
    bool isCol = false;      // a group was revealed in this physics step

    // ---- the level flow's own steps
    bool loading = false;      // its picture is being brought in (until the next frame)
    bool celebrating = false;  // between a win (or a skip) and its win window
    bool winRecorded = false;  // the win's progress is stored
    // How the level was finished (its stars), once it is won or skipped.
    std::optional<LevelStars::Result> result;

    // ---- time in play
    // Fixed steps run while the level plays with a shot's balls in play: the time the
    // level took, for its stars. Neither a pause, slow motion nor fast-forward changes
    // it, as none of them changes the physics.
    int playSteps = 0;
    // The same since the current shot was fired (a continue fires a new one).
    int shotSteps = 0;
    // Continues after a loss in this session.
    int continues = 0;
    // Times the level was lost in this session (a continue goes on after one), and
    // before it since the level was last won (the flow hands them over when the same
    // level starts again: a retry, a restart, a return to it from home).
    int losses = 0;
    int lossesBefore = 0;
    // Every loss on the way to this win, for its stars.
    int Losses() const { return lossesBefore + losses; }
    float PlaySeconds() const;
    // One fixed step: counted when the level plays with a shot's balls in play.
    void Step();

    // ---- leaving play
    // A ball at the bottom line and a gate caught or lost go back to their pools in the
    // next frame, or at the start of the next physics step if that comes first: in the
    // order they left, and before any step runs with them still there. So the level
    // plays out the same however many steps a frame runs (fast-forward, a slow frame).
    void Leave(std::function<void()> back);
    // Sends back everything that left, in order (the next frame, the next step).
    void LeaveNow();

    // ---- game speed: the level's own game-time scale
    // Fast-forward runs this many times the fixed steps per frame (the same physics,
    // sooner), for the rest of the shot, once its balls have been in play this long.
    static constexpr float kFastForwardScale = 2.0f;
    static constexpr float kFastForwardAfterSeconds = 8.0f;
    bool CanFastForward() const;
    bool FastForward() const { return fastForward_; }
    // Switches fast-forward on or off; on only where CanFastForward.
    void SetFastForward(bool on);
    // Game time runs at `scale` (slow motion, below 1) until called with 1.
    void SetSlowMotion(float scale);
    float SlowMotion() const { return slowMotion_; }
    // The shot is over (won, lost, skipped or left): normal speed again.
    void EndShot();
    // The game-time scale the level asks for now: 0 paused, else slow motion or
    // fast-forward (slow motion wins), else 1.
    float Speed() const;

    // ---- pause: the level stands still as a whole under the pause card
    bool paused = false;
    GameState pausedFrom = GameState::Playing;
    // In play, or in its win celebration, and not loading.
    bool CanPause() const;
    // Game time stops: physics, the falling gates and every timer of the level wait.
    // (Window fades run on unscaled time.)
    void Pause();
    // Game time runs again, at the level's speed; the state is the caller's to set.
    void EndPause();
    // Gives the engine the level's speed.
    void ApplySpeed() const;

    // ---- what happens, as it happens
    // The shot is fired along a direction; the launcher sends its ball.
    void Fire(engine::Vec2 direction);
    // A ball came back onto the launcher after the shot; the launcher lights up.
    void BallAtLauncher();

    engine::Signal<engine::Vec2> fired;
    engine::Signal<> ballAtLauncher;
    // A ball touched a piece of the picture (the piece, the ball's position).
    engine::Signal<engine::GameObject&, engine::Vec3> pieceHit;
    // A ball left through the bottom and is out of play from now.
    engine::Signal<engine::GameObject&> ballOut;
    // The launcher caught a gate; the number on it.
    engine::Signal<int> gateCaught;
    // Play froze where it stands (the balls keep their velocity to give back).
    engine::Signal<> frozen;
    engine::Signal<> won;
    engine::Signal<> lost;

  private:
    int32_t level_;
    GameState state_;
    ObjectPoolMgr* pools_;
    std::vector<std::function<void()>> leaving_;
    bool fastForward_ = false;
    float slowMotion_ = 1;
};
