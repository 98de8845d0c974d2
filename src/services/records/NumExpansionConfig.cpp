/*
 * Passes the eleven expansion settings to the formatter; their order must follow the placeholder
 * numbers in kFormat.
 */
#include "services/records/NumExpansionConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string NumExpansionConfig::ToString() const {
    return Vorn::ConfigText::Of(kFormat, expansionBase, camInit, camExpan, scaleInit, scaleExpan,
                                pDisInit, pDisExpan, limitInit, limitExpan, compDisInit,
                                compDisExpan);
}

}  // namespace Brisko::Common
