#pragma once
// Editor records describing panels and their event names; nothing reads them
// while the game runs.

#include <string>
#include <vector>

namespace Vorn {

struct UIPEMap {
    std::string panelName;
    std::vector<std::string> eventName;
};

struct UISO {
    std::vector<UIPEMap> panelList;
};

}  // namespace Vorn
