/*
 * Turns a level record into text by handing its fields to the shared formatter in kFormat's order.
 */
#include "services/records/LevelConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string LevelConfig::ToString() const {
    return Vorn::ConfigText::Of(kFormat, fragment_1, fragment_2, fragment_3, fragment_4, fragment_5,
                                fragment_6, scoreNeed);
}

}  // namespace Brisko::Common
