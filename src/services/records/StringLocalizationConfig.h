#pragma once
// StringLocalizationConfig: one localised text: its numeric id, its text key and the Chinese and
// English texts. A value record: every hand-out is a private copy.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class StringLocalizationConfig : public Vorn::IConfig {
  public:
    uint32_t keyID = 0;
    std::string key;
    std::string cn;
    std::string en;

    static constexpr std::string_view kFormat = " ,keyID:{0} ,key:{1} ,cn:{2} ,en:{3} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<StringLocalizationConfig>& s) {
        s.field("Id", &StringLocalizationConfig::_id)
            .field("keyID", &StringLocalizationConfig::keyID)
            .field("key", &StringLocalizationConfig::key)
            .field("cn", &StringLocalizationConfig::cn)
            .field("en", &StringLocalizationConfig::en);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

template <>
struct Vorn::IsValueRecord<Brisko::Common::StringLocalizationConfig> : std::true_type {};

VORN_TYPE_NAME(Brisko::Common::StringLocalizationConfig, "Brisko.Common.StringLocalizationConfig")

namespace Brisko::Common::Utls {

class StringLocalizationConfig_ConfigSO : public Vorn::ConfigSO<StringLocalizationConfig> {};
class StringLocalizationConfigCategory : public Vorn::ACategory<StringLocalizationConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::StringLocalizationConfig_ConfigSO,
               "Brisko.Common.Utls.StringLocalizationConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::StringLocalizationConfigCategory,
               "Brisko.Common.Utls.StringLocalizationConfigCategory")
