#include "app/LevelStarter.h"

#include "engine/World.h"
#include "screens/LevelFlow.h"

void LevelStarter::onUpdate() {
    // The home window opens in the first frames; starting after it keeps it from
    // covering the level.
    if (++frames_ < 3) return;
    LevelFlow::OpenLevel(level);
    engine::World::current().destroy(&gameObject());
}
