#pragma once
// What the player sees of a level that cannot be started: the home window back,
// with a message that names the level.

#include <functional>

#include "engine/async/Routine.h"

// From the next frame: once an in-game window still opening is done, the result
// and in-game windows close, the home window opens and the message shows, unless
// `stillHome` says that another level has started meanwhile.
engine::Routine ShowLevelError(int level, std::function<bool()> stillHome);
