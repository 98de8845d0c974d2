/*
 * Groups the layout's distances and limits in one record that can be authored, saved and printed.
 * A new setting touches four places that must agree: the member itself, its placeholder in
 * kFormat, its argument in ToString and its entry in describeFields. Leaving out the last keeps
 * the value out of the stored form while the code still compiles.
 */
#pragma once
// GameCommonConfig: game-wide distances and limits of a runner layout.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class GameCommonConfig : public Vorn::IConfig {
  public:
    int32_t curMaxLevel = 0;
    float blockEnableDistance = 0;
    float blockRemoveDistance = 0;
    float blockRemoveYCoord = 0;
    float uiEnableDistance = 0;
    float uiRemoveDistance = 0;
    // roadWidth and animTriggerDis are whole numbers, unlike the float distances above, so a
    // fraction such as 2.5 assigned to them is cut to 2.
    int32_t roadWidth = 0;
    int32_t animTriggerDis = 0;

    // The adjacent literals join into one string, so the numbering runs on across the breaks from
    // {0} to {7}. The space that ends each piece keeps the gap before the next comma. A field
    // inserted in the middle shifts the later numbers and the arguments in ToString with them.
    static constexpr std::string_view kFormat =
        " ,curMaxLevel:{0} ,blockEnableDistance:{1} ,blockRemoveDistance:{2} "
        ",blockRemoveYCoord:{3} ,uiEnableDistance:{4} ,uiRemoveDistance:{5} ,roadWidth:{6} "
        ",animTriggerDis:{7} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<GameCommonConfig>& s) {
        // The id is stored under "Id", while the member is called _id; the other entries use the
        // member's own name.
        s.field("Id", &GameCommonConfig::_id)
            .field("curMaxLevel", &GameCommonConfig::curMaxLevel)
            .field("blockEnableDistance", &GameCommonConfig::blockEnableDistance)
            .field("blockRemoveDistance", &GameCommonConfig::blockRemoveDistance)
            .field("blockRemoveYCoord", &GameCommonConfig::blockRemoveYCoord)
            .field("uiEnableDistance", &GameCommonConfig::uiEnableDistance)
            .field("uiRemoveDistance", &GameCommonConfig::uiRemoveDistance)
            .field("roadWidth", &GameCommonConfig::roadWidth)
            .field("animTriggerDis", &GameCommonConfig::animTriggerDis);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::GameCommonConfig, "Brisko.Common.GameCommonConfig")

namespace Brisko::Common::Utls {

// Both bodies are empty because the behaviour comes from the base templates. Each class gives its
// instantiation a distinct type, which the registrations below can name.
class GameCommonConfig_ConfigSO : public Vorn::ConfigSO<GameCommonConfig> {};
class GameCommonConfigCategory : public Vorn::ACategory<GameCommonConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::GameCommonConfig_ConfigSO,
               "Brisko.Common.Utls.GameCommonConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::GameCommonConfigCategory,
               "Brisko.Common.Utls.GameCommonConfigCategory")
