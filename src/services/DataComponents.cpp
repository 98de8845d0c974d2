#include "services/DataComponents.h"

#include "engine/Reflection.h"
#include "services/ConfigMgr.h"

// Registers the configuration manager under the name ConfigMgr in the global component registry.
void registerDataComponents() {
    engine::ComponentRegistry::global().add<Vorn::ConfigMgr>("ConfigMgr");
}
