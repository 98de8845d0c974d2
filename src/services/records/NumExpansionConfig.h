/*
 * Stores an integer base and five pairs of floats, each pair an Init value and an Expan value,
 * with no arithmetic on them here. Whoever reads the record combines the pairs. The same members
 * are listed by name in describeFields and by position in kFormat, and both lists follow the
 * declaration order.
 */
#pragma once
// NumExpansionConfig: growth of camera, scale and distances as a number expands.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class NumExpansionConfig : public Vorn::IConfig {
  public:
    int32_t expansionBase = 0;
    float camInit = 0;
    float camExpan = 0;
    float scaleInit = 0;
    float scaleExpan = 0;
    float pDisInit = 0;
    float pDisExpan = 0;
    float limitInit = 0;
    float limitExpan = 0;
    float compDisInit = 0;
    float compDisExpan = 0;

    // The three literals join into one string. Ten of the values are floats, so swapping two of
    // them in the ToString call still compiles and prints them under the wrong labels: camExpan
    // must stay third to match {2}.
    static constexpr std::string_view kFormat =
        " ,expansionBase:{0} ,camInit:{1} ,camExpan:{2} ,scaleInit:{3} ,scaleExpan:{4} "
        ",pDisInit:{5} ,pDisExpan:{6} ,limitInit:{7} ,limitExpan:{8} ,compDisInit:{9} "
        ",compDisExpan:{10} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<NumExpansionConfig>& s) {
        // The quoted names are separate from the member names, so renaming a member does not
        // rename its entry. Pointing two names at each other's float members would also compile.
        s.field("Id", &NumExpansionConfig::_id)
            .field("expansionBase", &NumExpansionConfig::expansionBase)
            .field("camInit", &NumExpansionConfig::camInit)
            .field("camExpan", &NumExpansionConfig::camExpan)
            .field("scaleInit", &NumExpansionConfig::scaleInit)
            .field("scaleExpan", &NumExpansionConfig::scaleExpan)
            .field("pDisInit", &NumExpansionConfig::pDisInit)
            .field("pDisExpan", &NumExpansionConfig::pDisExpan)
            .field("limitInit", &NumExpansionConfig::limitInit)
            .field("limitExpan", &NumExpansionConfig::limitExpan)
            .field("compDisInit", &NumExpansionConfig::compDisInit)
            .field("compDisExpan", &NumExpansionConfig::compDisExpan);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::NumExpansionConfig, "Brisko.Common.NumExpansionConfig")

namespace Brisko::Common::Utls {

class NumExpansionConfig_ConfigSO : public Vorn::ConfigSO<NumExpansionConfig> {};
class NumExpansionConfigCategory : public Vorn::ACategory<NumExpansionConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::NumExpansionConfig_ConfigSO,
               "Brisko.Common.Utls.NumExpansionConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::NumExpansionConfigCategory,
               "Brisko.Common.Utls.NumExpansionConfigCategory")
