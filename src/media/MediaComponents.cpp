#include "media/MediaComponents.h"

#include "engine/Reflection.h"
#include "media/CommonMgr.h"
#include "media/FpsMgr.h"

void registerMediaComponents() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<Vorn::CommonMgr>("CommonMgr");
    registry.add<Vorn::FpsMgr>("FpsMgr");
}
