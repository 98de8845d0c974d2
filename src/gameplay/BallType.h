#pragma once
// What happens to a ball when it is recycled at the bottom line.

#include <cstdint>

enum class BallType : int32_t {
    None = 0,
    // Hidden only: the ball stays in the pool's in-use list.
    Normal = 1,
    // Handed back to the launcher and returned to the pool.
    Recyle = 2,
};
