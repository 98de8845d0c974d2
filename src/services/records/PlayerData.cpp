/*
 * Writes the player's levels and two switches as labelled text, leaving out the id.
 */
#include "services/records/PlayerData.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string PlayerData::ToString() const {
    return Vorn::ConfigText::Of(kFormat, currentLevel, maxLevel, rndLevel, isAudioOn, isShakeOn);
}

}  // namespace Brisko::Common
