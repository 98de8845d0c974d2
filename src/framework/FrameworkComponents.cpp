/*
 * Registers Game by name in the global registry, without any fields.
 */
#include "framework/FrameworkComponents.h"

#include "engine/Reflection.h"
#include "framework/Game.h"

void registerFrameworkComponents() {
    engine::ComponentRegistry::global().add<Game>("Game");
}
