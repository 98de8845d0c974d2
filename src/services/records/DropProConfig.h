#pragma once
// DropProConfig: one entry of the gate draw: the gate number to drop (-1: none) and its share
// of the 1-to-99 draw in percent points.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class DropProConfig : public Vorn::IConfig {
  public:
    int32_t dropType = 0;
    float pro = 0;

    static constexpr std::string_view kFormat = " ,dropType:{0} ,pro:{1} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<DropProConfig>& s) {
        s.field("Id", &DropProConfig::_id)
            .field("dropType", &DropProConfig::dropType)
            .field("pro", &DropProConfig::pro);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::DropProConfig, "Brisko.Common.DropProConfig")

namespace Brisko::Common::Utls {

class DropProConfig_ConfigSO : public Vorn::ConfigSO<DropProConfig> {};
class DropProConfigCategory : public Vorn::ACategory<DropProConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::DropProConfig_ConfigSO,
               "Brisko.Common.Utls.DropProConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::DropProConfigCategory,
               "Brisko.Common.Utls.DropProConfigCategory")
