/*
 * Enters ObjectPoolMgr and five of its fields in the same global registry the gameplay components
 * use, while depending on the pool headers alone.
 */
#include "gameplay/GameplayCoreComponents.h"

#include "engine/Reflection.h"
#include "gameplay/ObjectPoolMgr.h"
#include "gameplay/PoolTemplateCodec.h"

void registerGameplayCoreComponents() {
    engine::ComponentRegistry::global()
        .add<ObjectPoolMgr>("ObjectPoolMgr")
        .field("Spawn", &ObjectPoolMgr::Spawn)
        .field("barrier", &ObjectPoolMgr::barrier)
        .field("paddle", &ObjectPoolMgr::paddle)
        .field("lineRender", &ObjectPoolMgr::lineRender)
        .field("ball", &ObjectPoolMgr::ball);
}
