#pragma once
// LevelStars: what a win is worth, and the best each level has earned.
//
// The rule: a win earns three stars, one less when the level took longer than its
// par, one less again when it took longer than twice its par, and one less for each
// time the level was lost on the way (since it was last won: a loss continued after
// or started again); never fewer than one. A skipped level earns none (its picture
// still counts as revealed). The level's time is the time its balls were in
// play, from the shot to the last reveal: aiming, pauses, slow motion and
// fast-forward do not count. The par (LevelParConfig) comes from the built-in
// player's times; a level without one is judged on its losses alone.
//
// The best stars of each level are kept in the settings, one key per level
// ("Stars_<level>", 0 to 3; 0 for a level only skipped), so that a damaged entry
// costs that level alone; a replay that earns fewer keeps the best.

#include <cstdint>
#include <string>

class LevelStars {
  public:
    static constexpr int kMax = 3;

    // One finished level, as the win card tells it.
    struct Result {
        int32_t level = 0;
        int stars = 0;
        float seconds = 0;  // balls in play
        float par = 0;      // 0: the level has none
        int losses = 0;     // on the way to it
        bool skipped = false;
        int best = 0;  // the level's best, this result included
    };

    // Stars for a win in `seconds` against `par` (0: none) after `losses`.
    static int Earned(float seconds, float par, int losses);
    // The settings key of a level's best.
    static std::string Key(int32_t level);
    // A level's best, 0 to kMax, or -1 when it has never been won nor skipped (or
    // its entry is damaged: reported, and then no better than none).
    static int Best(int32_t level);
    // Keeps `stars` as the level's best unless it has earned more; returns the best.
    static int Record(int32_t level, int stars);
    // Stars over every level.
    static int Total();
    // The level's par in seconds, or 0 without one.
    static float Par(int32_t level);

    // A finished level, scored and recorded: won (`skipped` false) or skipped.
    static Result Finish(int32_t level, float seconds, int losses, bool skipped);
};
