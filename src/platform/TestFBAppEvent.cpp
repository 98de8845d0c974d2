/*
 * Sends one fixed analytics event if an SdkMgr instance exists, and logs a line either way.
 */
#include "platform/TestFBAppEvent.h"

#include "engine/Log.h"
#include "platform/SdkMgr.h"

void TestFBAppEvent::AddAppEvent() {
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->AppAnalytics("TestEvent", "这是一条测试", 0);
    engine::EngineLog::info("时间测试");
}
