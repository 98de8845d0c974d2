/*
 * Lists the game-wide settings as text, with eight values matched by position to the placeholders
 * of kFormat.
 */
#include "services/records/GameCommonConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string GameCommonConfig::ToString() const {
    // Swapping two of the floats here would still compile but print them under each other's
    // labels.
    return Vorn::ConfigText::Of(kFormat, curMaxLevel, blockEnableDistance, blockRemoveDistance,
                                blockRemoveYCoord, uiEnableDistance, uiRemoveDistance, roadWidth,
                                animTriggerDis);
}

}  // namespace Brisko::Common
