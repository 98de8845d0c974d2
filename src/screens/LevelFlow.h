#pragma once
// The screens' narrow door to the level flow controller: what they read from
// it and ask of it. Every call copes with a scene that has no controller (a
// screen shown on its own), reading the saved progress instead.
//
// One road leads into a level: the home screen's tap and the win screen's
// continue broadcast GameStart, a level-select button, a restart and the
// --level option ask for a level by number, and all of them end in the
// controller's StartGame, which alone decides which level plays.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "gameplay/LevelStars.h"

class LevelFlow {
  public:
    LevelFlow() = delete;

    static bool available();
    // The level being played; without a controller, the saved progress.
    static int32_t CurrentLevel();
    // The name of the player's own picture in play, or empty for a level of the game's.
    static std::string PictureInPlay();
    // A number that changes whenever a level or a picture starts (0 without a flow).
    static uint64_t SessionCount();
    static float CurRankCoin();
    // Starts `level` (a level-select button; its windows change through its actions).
    static void StartGame(int32_t level);
    // Starts `level` and puts the in-game window in place of the home and level-select
    // windows: what a level-select button does, for a caller that has no button.
    static void OpenLevel(int32_t level);
    static void PlayWinEffect(bool isShow);
    // Marks the level as over (a skip completes it at once).
    static void SetGameOver();
    // The revealed share of the picture in whole percent (0 without a level).
    static int32_t RevealedPercent();
    // Pausing: a level in play (or in its win celebration) can be paused; a paused
    // level stands still under the pause card until it is resumed or left.
    static bool CanPause();
    static bool Paused();
    static void Pause();
    static void Resume();
    // The level's one shot: aimed now (the preview is on screen), and fired.
    static bool Aiming();
    static bool ShotFired();
    // Drags that moved the launcher so far in this level's session.
    static int LauncherMoves();
    // A returning ball comes down in slow motion for a player learning to catch it.
    static bool CatchSlowMotion();
    // How the level in play was finished (its stars and why), once won or skipped.
    static std::optional<LevelStars::Result> Finished();
    // For looking at the win card on its own: the level in play finished with two
    // stars, over par.
    static void PretendFinished();
    // The state is Playing: the player can aim or move the launcher now.
    static bool Playing();
    // Fast-forward: offered once the shot's balls have been in play for a while, on
    // for the rest of the shot once asked for (or until switched off again).
    static bool CanFastForward();
    static bool FastForward();
    static void SetFastForward(bool on);
    // Where the launcher is in the world, and its half height; false without one.
    static bool Launcher(engine::Vec3& position, float& halfHeight);
};
