#pragma once
// What the player sees of a level that cannot be started: the home window back,
// with a message that names the level and says why.

#include <functional>
#include <string>

#include "engine/async/Routine.h"

// From the next frame: once an in-game window still opening is done, the result
// and in-game windows close, the home window opens and the message shows (the
// level and `why`, its file named from inside the assets), unless `stillHome`
// says that another level has started meanwhile.
engine::Routine ShowLevelError(int level, std::string why, std::function<bool()> stillHome);
