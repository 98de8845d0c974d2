#pragma once
// DropProNumConfig: the gate chance factor (percent) while the number of balls in play lies in
// ball1..ball2.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class DropProNumConfig : public Vorn::IConfig {
  public:
    int32_t ball1 = 0;
    int32_t ball2 = 0;
    float pro = 0;

    static constexpr std::string_view kFormat = " ,ball1:{0} ,ball2:{1} ,pro:{2} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<DropProNumConfig>& s) {
        s.field("Id", &DropProNumConfig::_id)
            .field("ball1", &DropProNumConfig::ball1)
            .field("ball2", &DropProNumConfig::ball2)
            .field("pro", &DropProNumConfig::pro);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::DropProNumConfig, "Brisko.Common.DropProNumConfig")

namespace Brisko::Common::Utls {

class DropProNumConfig_ConfigSO : public Vorn::ConfigSO<DropProNumConfig> {};
class DropProNumConfigCategory : public Vorn::ACategory<DropProNumConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::DropProNumConfig_ConfigSO,
               "Brisko.Common.Utls.DropProNumConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::DropProNumConfigCategory,
               "Brisko.Common.Utls.DropProNumConfigCategory")
