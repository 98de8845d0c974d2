/*
 * Fetches the bus on awake and passes event names on to it; without a bus both fire methods do
 * nothing.
 */
#include "ui/Sub_AnimEvent.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "framework/Game.h"
#include "services/DelegateMgr.h"

namespace Brisko {

void Sub_AnimEvent::onAwake() {
    // A missing Animator is only reported, since firing does not depend on it.
    if (!gameObject().getComponent<engine::Animator>())
        engine::EngineLog::warning("Sub_AnimEvent on '" + gameObject().path() +
                                   "' has no Animator beside it");
    mgr = Game::GetMgr<Vorn::DelegateMgr>();
}

void Sub_AnimEvent::FireSelfEvent(std::string evtName) {
    if (mgr) mgr->FireAction(evtName, this);
}

void Sub_AnimEvent::FireGlobalEvent(std::string evtName) {
    if (mgr) mgr->FireAction(evtName);
}

}  // namespace Brisko
