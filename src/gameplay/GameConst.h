#pragma once
// GameConst: the fixed names of the player's stored entries, the level count and
// folder, and the process-wide sound and vibration switches that the audio,
// haptics and settings code consult.

#include <cstdint>
#include <string_view>

#include "engine/Math.h"

class GameConst {
  public:
    GameConst() = delete;

    static constexpr std::string_view LevelPath = "Levels/";
    static constexpr std::string_view LevelKey = "Level";
    static constexpr std::string_view CoinKey = "Coin";
    static constexpr int32_t MaxLevel = 113;
    // Set once the last level has been won: the level select keeps every level reached
    // after the progress in "Level" has started over at level 1.
    static constexpr std::string_view AllLevelsFinishedKey = "AllLevelsFinished";
    static constexpr std::string_view MusicKey = "Music";
    static constexpr std::string_view VibrationKey = "Vib";

    // Where a level's pieces may lie, in world units: inside the side walls of the
    // 6.4-unit-wide view, above the launcher, and below the top of the design
    // height of 9.6 (the level compiler uses the same rectangle).
    static constexpr engine::Vec2 PlayfieldMin{-3.2f, -4.0f};
    static constexpr engine::Vec2 PlayfieldMax{3.2f, 4.8f};

    // Off until the player profile has been loaded, so nothing sounds or vibrates
    // before the player's own choice is known.
    static inline bool isAudioOn = false;
    static inline bool isVibOn = false;

    // The level a start plays: 1 to MaxLevel as asked, anything else (past the last
    // level, or a damaged stored progress) is level 1.
    static constexpr int32_t PlayableLevel(int32_t level) {
        return level >= 1 && level <= MaxLevel ? level : 1;
    }
};
