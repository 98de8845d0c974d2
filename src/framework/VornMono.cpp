#include "framework/VornMono.h"

#include "framework/Game.h"
#include "services/DelegateMgr.h"

namespace Vorn {

void VornMono::onDestroy() {
    // Only a registry that exists can hold a bus; asking for one would create a
    // registry object while the scene is being torn down.
    if (!Game::Exists()) return;
    if (auto* bus = Game::GetMgr<DelegateMgr>()) bus->UnSubAll(this);
}

}  // namespace Vorn
