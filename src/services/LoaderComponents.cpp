/*
 * Registers LoaderMgr with the global component registry under its name without the namespace.
 */
#include "services/LoaderComponents.h"

#include "engine/Reflection.h"
#include "services/LoaderMgr.h"

void registerLoaderComponents() {
    engine::ComponentRegistry::global().add<Vorn::LoaderMgr>("LoaderMgr");
}
