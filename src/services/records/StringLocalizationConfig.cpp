/*
 * Gives a localised text entry as its key id, key and both translations.
 */
#include "services/records/StringLocalizationConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string StringLocalizationConfig::ToString() const {
    return Vorn::ConfigText::Of(kFormat, keyID, key, cn, en);
}

}  // namespace Brisko::Common
