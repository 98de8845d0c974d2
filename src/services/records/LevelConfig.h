/*
 * Holds a level's six integer lists and its score as public fields, with the id kept private
 * behind the Id pair. The fields are described twice: describeFields names them for the engine's
 * reflection, and kFormat labels them for ToString. A new field therefore needs an entry in both
 * and a place in ToString's argument list. The Utls types instantiate the ConfigSO and ACategory
 * templates for this record and add nothing of their own.
 */
#pragma once
// LevelConfig: fragments that make up a level and the score it needs.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class LevelConfig : public Vorn::IConfig {
  public:
    std::vector<int32_t> fragment_1;
    std::vector<int32_t> fragment_2;
    std::vector<int32_t> fragment_3;
    std::vector<int32_t> fragment_4;
    std::vector<int32_t> fragment_5;
    std::vector<int32_t> fragment_6;
    int32_t scoreNeed = 0;

    // The number in braces is the argument's position in the ToString call, counted from zero: {6}
    // is scoreNeed, the seventh argument.
    static constexpr std::string_view kFormat =
        " ,fragment_1:{0} ,fragment_2:{1} ,fragment_3:{2} ,fragment_4:{3} ,fragment_5:{4} "
        ",fragment_6:{5} ,scoreNeed:{6} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<LevelConfig>& s) {
        s.field("Id", &LevelConfig::_id)
            .field("fragment_1", &LevelConfig::fragment_1)
            .field("fragment_2", &LevelConfig::fragment_2)
            .field("fragment_3", &LevelConfig::fragment_3)
            .field("fragment_4", &LevelConfig::fragment_4)
            .field("fragment_5", &LevelConfig::fragment_5)
            .field("fragment_6", &LevelConfig::fragment_6)
            .field("scoreNeed", &LevelConfig::scoreNeed);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::LevelConfig, "Brisko.Common.LevelConfig")

namespace Brisko::Common::Utls {

class LevelConfig_ConfigSO : public Vorn::ConfigSO<LevelConfig> {};
class LevelConfigCategory : public Vorn::ACategory<LevelConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::LevelConfig_ConfigSO,
               "Brisko.Common.Utls.LevelConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::LevelConfigCategory, "Brisko.Common.Utls.LevelConfigCategory")
