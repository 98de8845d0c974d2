/*
 * Attaches handlers to the analytics manager's two events at construction and detaches them in
 * Dispose. Without an analytics manager it stays idle.
 */
#include "platform/Sdk_FacebookMgr.h"

#include "framework/Game.h"
#include "framework/Log.h"

namespace Vorn {

Sdk_FacebookMgr::Sdk_FacebookMgr() {
    mgr = Game::GetMgr<AnalyserMgr>();
    if (!mgr) return;
    initId_ = mgr->onInit.subscribe([] { Log::Test("Todo"); });
    logId_ = mgr->onLogAppEvent.subscribe([](const std::string&, std::optional<float>,
                                             const AnalyserMgr::ParamMap*) { Log::Test("Todo"); });
}

void Sdk_FacebookMgr::Dispose() {
    VornManager::Dispose();
    unsubscribe();
}

// Clearing mgr makes a repeated call do nothing. It must run while the analytics manager is still
// alive, since mgr is a plain pointer.
void Sdk_FacebookMgr::unsubscribe() {
    if (!mgr) return;
    mgr->onInit.unsubscribe(initId_);
    mgr->onLogAppEvent.unsubscribe(logId_);
    mgr = nullptr;
}

}  // namespace Vorn
