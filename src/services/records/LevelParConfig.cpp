#include "services/records/LevelParConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string LevelParConfig::ToString() const {
    return Vorn::ConfigText::Of(kFormat, par);
}

}  // namespace Brisko::Common
