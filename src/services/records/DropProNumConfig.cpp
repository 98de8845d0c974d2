/*
 * Writes the ball range and its factor out as text through kFormat.
 */
#include "services/records/DropProNumConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string DropProNumConfig::ToString() const {
    return Vorn::ConfigText::Of(kFormat, ball1, ball2, pro);
}

}  // namespace Brisko::Common
