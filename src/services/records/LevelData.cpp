/*
 * Renders the level progress fields as labelled text; the id is not included.
 */
#include "services/records/LevelData.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string LevelData::ToString() const {
    return Vorn::ConfigText::Of(kFormat, currentLevel, score, exp, compTier, expansion);
}

}  // namespace Brisko::Common
