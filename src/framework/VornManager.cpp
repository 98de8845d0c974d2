/*
 * Drops a plain manager's event-bus subscriptions on disposal, provided the registry and its bus
 * exist.
 */
#include "framework/VornManager.h"

#include "framework/Game.h"
#include "services/DelegateMgr.h"

namespace Vorn {

void VornManager::Dispose() {
    if (!Game::Exists()) return;
    if (auto* bus = Game::GetMgr<DelegateMgr>()) bus->UnSubAll(this);
}

}  // namespace Vorn
