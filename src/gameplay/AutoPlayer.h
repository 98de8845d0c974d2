#pragma once
// AutoPlayer: a built-in player that plays through the same pointer input as a
// person. It drags from the launcher and releases upwards, mostly straight at a
// piece still hidden (sometimes off a side wall), then slides the launcher under
// the best gate it can still reach (a gate multiplies every ball), else under the
// first ball it can reach; with few balls left it saves a ball first. It presses the win screen's
// continue and the fail screen's decline so that it plays level after level, and asks for
// fast-forward as soon as it is offered (as the bar's control does). Its choices come from
// its own seeded source, so a run with one seed always plays the same way.
//
// In report mode it writes one line per finished level (level, groups, pieces,
// result, frames, peak balls, gates dropped, gates caught, the seconds its balls were
// in play and the stars a win earned) and moves on to the next level by
// itself, also after a loss; it quits once it has played the requested number of levels.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/OutputFile.h"
#include "engine/Ref.h"

class GameMgr;

class AutoPlayer : public engine::Component {
  public:
    // The level flow it plays (the game hands it over as it makes the player).
    engine::Ref<GameMgr> game;
    uint64_t seed = 1;
    // Where report lines go; empty: no report, play on for ever.
    std::string reportFile;
    // Levels to play in report mode before quitting.
    int reportLevels = 1;
    // A level still running after this many frames (four minutes) counts as a timeout
    // and is left: balls that bounce on without end. The last levels take the player
    // up to about two and a half minutes of steady play.
    int maxLevelFrames = 14400;
    // Fastest launcher movement the player attempts, world units per second.
    float maxPaddleSpeed = 22.0f;
    // How many frames late the player reacts to what falls.
    int reactionFrames = 5;

    AutoPlayer() = default;
    AutoPlayer(const AutoPlayer& o)
        : Component(o),
          game(o.game),
          seed(o.seed),
          reportFile(o.reportFile),
          reportLevels(o.reportLevels),
          maxLevelFrames(o.maxLevelFrames),
          maxPaddleSpeed(o.maxPaddleSpeed),
          reactionFrames(o.reactionFrames) {}

    void onStart() override;
    void onUpdate() override;

    // The launcher x the player wants now, or nothing when nothing is falling.
    std::optional<float> TargetX() const;

  private:
    enum class Phase { Idle, Aiming, Tracking };

    uint64_t nextRandom();
    float uniform(float lo, float hi);
    void press(engine::Vec2 pixel);
    void moveTo(engine::Vec2 pixel);
    void release();
    bool clickButton(const char* window, const char* button);
    void planShot();
    void aimStep();
    void trackStep();
    void handleScreens();
    void levelEnded(const char* result);
    void writeHeader();
    void watchGates();

    uint64_t state_ = 0;
    Phase phase_ = Phase::Idle;
    bool held_ = false;
    engine::Vec2 finger_{0, 0};
    // Aiming: the drag's path in window pixels.
    engine::Vec2 aimFrom_{0, 0}, aimTo_{0, 0};
    int aimFrame_ = 0;
    int waitFrames_ = 0;
    int screenFrames_ = 0;
    int regrip_ = 0;
    // Per level.
    bool inLevel_ = false;
    int levelNumber_ = 0;
    int levelFrames_ = 0;
    int peakBalls_ = 0;
    int groups_ = 0;
    int pieces_ = 0;
    int played_ = 0;
    int pendingNext_ = 0;
    int gatesDropped_ = 0, gatesCaught_ = 0;
    std::map<const engine::GameObject*, float> gatesFalling_;  // last height of each
    int quitIn_ = 0;
    std::unique_ptr<engine::OutputFile> report_;
    std::deque<float> seen_;
};
