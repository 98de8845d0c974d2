/*
 * Makes ProcessMgr known to the component registry under the name "ProcessMgr".
 */
#include "app/ProcessComponents.h"

#include "app/ProcessMgr.h"
#include "engine/Reflection.h"

void registerProcessComponents() {
    engine::ComponentRegistry::global().add<Vorn::ProcessMgr>("ProcessMgr");
}
