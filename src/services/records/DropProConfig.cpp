/*
 * Gives a gate draw entry a readable text form, without its id.
 */
#include "services/records/DropProConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string DropProConfig::ToString() const {
    return Vorn::ConfigText::Of(kFormat, dropType, pro);
}

}  // namespace Brisko::Common
