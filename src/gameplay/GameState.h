#pragma once
// The phase a level is in; gameplay components act only while it is Playing.

#include <cstdint>

enum class GameState : int32_t {
    HomePage = 0,
    Playing = 1,
    GamePause = 2,
    GameOver = 3,
};
