/*
 * Adds AudioMgr, CommonMgr and FpsMgr to the global component registry under those names,
 * publishing no fields or methods.
 */
#include "media/MediaComponents.h"

#include "engine/Reflection.h"
#include "media/AudioMgr.h"
#include "media/CommonMgr.h"
#include "media/FpsMgr.h"

void registerMediaComponents() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<AudioMgr>("AudioMgr");
    registry.add<Vorn::CommonMgr>("CommonMgr");
    registry.add<Vorn::FpsMgr>("FpsMgr");
}
