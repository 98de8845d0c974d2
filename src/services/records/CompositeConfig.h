/*
 * Holds one tier's values as plain public fields and ties the record type to the config classes.
 * describeFields lists what is read and written, while the two Utls classes bind the record to the
 * ConfigSO and ACategory templates under registered names of their own. The id alone sits behind
 * accessors, because IConfig declares them as virtual.
 */
#pragma once
// CompositeConfig: a tier of a composition ladder: supply, icon and need per tier.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class CompositeConfig : public Vorn::IConfig {
  public:
    int32_t tier = 0;
    int32_t supply = 0;
    std::string icon;
    int32_t need = 0;

    // The id has no placeholder here. Tier 2, supply 5, icon "a" and need 3 give " ,tier:2
    // ,supply:5 ,icon:a ,need:3 ".
    static constexpr std::string_view kFormat = " ,tier:{0} ,supply:{1} ,icon:{2} ,need:{3} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<CompositeConfig>& s) {
        // These strings name the fields in stored data, so renaming one separates it from data
        // written under the old name.
        s.field("Id", &CompositeConfig::_id)
            .field("tier", &CompositeConfig::tier)
            .field("supply", &CompositeConfig::supply)
            .field("icon", &CompositeConfig::icon)
            .field("need", &CompositeConfig::need);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

// SaverMgr::KeyOf builds its key from the type's full name: with the extra key "a" it is
// "Brisko.Common.CompositeConfig_a". Changing the name leaves earlier saves under a key that is no
// longer looked up.
VORN_TYPE_NAME(Brisko::Common::CompositeConfig, "Brisko.Common.CompositeConfig")

namespace Brisko::Common::Utls {

class CompositeConfig_ConfigSO : public Vorn::ConfigSO<CompositeConfig> {};
class CompositeConfigCategory : public Vorn::ACategory<CompositeConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::CompositeConfig_ConfigSO,
               "Brisko.Common.Utls.CompositeConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::CompositeConfigCategory,
               "Brisko.Common.Utls.CompositeConfigCategory")
