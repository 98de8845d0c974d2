/*
 * Subscribes up to three handlers on awake, one per argument kind, and each handler passes its
 * event on to the matching callback list.
 */
#include "ui/Sub_EvtRegister.h"

#include "framework/Game.h"
#include "services/DelegateMgr.h"

namespace Brisko {

void Sub_EvtRegister::onAwake() {
    mgr = Game::GetMgr<Vorn::DelegateMgr>();
    if (!mgr) return;
    // Resolved once, so changing targetId later does not move the subscriptions.
    Vorn::IDelegate* target = targetId.get();
    // Emptiness is tested just here: a list filled after awake gets no subscription.
    if (!物体或UI事件.entries.empty())
        mgr->Sub<engine::GameObject*>(
            this, [this](engine::GameObject* go) { Core(go); }, registerName, target);
    if (!无参数事件.entries.empty())
        mgr->SubAcion(
            this, [this] { Core2(); }, registerName, target);
    if (!String事件.entries.empty())
        mgr->Sub<std::string>(
            this, [this](const std::string& s) { Core3(s); }, registerName, target);
}

void Sub_EvtRegister::Core(engine::GameObject* go) {
    物体或UI事件.invoke(engine::Ref<engine::GameObject>(go));
}

void Sub_EvtRegister::Core2() {
    无参数事件.invoke();
}

void Sub_EvtRegister::Core3(std::string str) {
    String事件.invoke(std::move(str));
}

}  // namespace Brisko
