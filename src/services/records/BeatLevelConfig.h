#pragma once
// BeatLevelConfig: per-level parameters: the picture a level shows, how many reveal groups its
// pieces form and the level's gate factor (percent points).

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class BeatLevelConfig : public Vorn::IConfig {
  public:
    int32_t levelname = 0;
    int32_t level = 0;
    int32_t group = 0;
    float pro = 0;

    static constexpr std::string_view kFormat = " ,levelname:{0} ,level:{1} ,group:{2} ,pro:{3} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<BeatLevelConfig>& s) {
        s.field("Id", &BeatLevelConfig::_id)
            .field("levelname", &BeatLevelConfig::levelname)
            .field("level", &BeatLevelConfig::level)
            .field("group", &BeatLevelConfig::group)
            .field("pro", &BeatLevelConfig::pro);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::BeatLevelConfig, "Brisko.Common.BeatLevelConfig")

namespace Brisko::Common::Utls {

class BeatLevelConfig_ConfigSO : public Vorn::ConfigSO<BeatLevelConfig> {};
class BeatLevelConfigCategory : public Vorn::ACategory<BeatLevelConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::BeatLevelConfig_ConfigSO,
               "Brisko.Common.Utls.BeatLevelConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::BeatLevelConfigCategory,
               "Brisko.Common.Utls.BeatLevelConfigCategory")
