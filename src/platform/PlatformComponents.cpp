/*
 * Ties each component class of this layer to a text name in the engine's global registry.
 * TestFBAppEvent also gets its AddAppEvent method bound by name, so it can be found without a
 * compile-time call.
 */
#include "platform/PlatformComponents.h"

#include "engine/Reflection.h"
#include "platform/AdvertisementSdk.h"
#include "platform/AnalyticsSdk.h"
#include "platform/SdkMgr.h"
#include "platform/Sdk_RateMyAppMgr.h"
#include "platform/TestFBAppEvent.h"

void registerPlatformComponents() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<SdkMgr>("SdkMgr");
    registry.add<AdvertisementSdk>("AdvertisementSdk");
    registry.add<AnalyticsSdk>("AnalyticsSdk");
    registry.add<Vorn::Sdk_RateMyAppMgr>("Sdk_RateMyAppMgr");
    registry.add<TestFBAppEvent>("TestFBAppEvent")
        .method("AddAppEvent", &TestFBAppEvent::AddAppEvent);
}
