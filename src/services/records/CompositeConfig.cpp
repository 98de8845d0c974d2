/*
 * Produces the text form of a ladder tier by filling kFormat.
 */
#include "services/records/CompositeConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

// The argument order must follow the placeholder numbers: icon is third and so fills {2}.
std::string CompositeConfig::ToString() const {
    return Vorn::ConfigText::Of(kFormat, tier, supply, icon, need);
}

}  // namespace Brisko::Common
