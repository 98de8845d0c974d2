/*
 * Renders a level's parameters as one line of text from the record's kFormat.
 */
#include "services/records/BeatLevelConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string BeatLevelConfig::ToString() const {
    return Vorn::ConfigText::Of(kFormat, levelname, level, group, pro);
}

}  // namespace Brisko::Common
