#pragma once
// The screens' narrow door to the level flow controller: what they read from
// it and ask of it. Every call copes with a scene that has no controller (a
// screen shown on its own), reading the saved progress instead.

#include <cstdint>

class LevelFlow {
  public:
    LevelFlow() = delete;

    static bool available();
    // The level being played; without a controller, the saved progress.
    static int32_t CurrentLevel();
    static float CurRankCoin();
    static void StartGame(int32_t level);
    static void PlayWinEffect(bool isShow);
    // Marks the level as over (a skip completes it at once).
    static void SetGameOver();
};
