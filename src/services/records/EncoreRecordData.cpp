/*
 * Formats a recorded path, passing the three coordinate sequences whole.
 */
#include "services/records/EncoreRecordData.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string EncoreRecordData::ToString() const {
    return Vorn::ConfigText::Of(kFormat, level, x, y, z);
}

}  // namespace Brisko::Common
