#pragma once
// PlayerData: the running player record: current, highest and random level and the two
// switches. Kept in memory; no table holds it.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class PlayerData : public Vorn::IConfig {
  public:
    int32_t currentLevel = 0;
    int32_t maxLevel = 0;
    int32_t rndLevel = 0;
    bool isAudioOn = false;
    bool isShakeOn = false;

    static constexpr std::string_view kFormat =
        " ,currentLevel:{0} ,maxLevel:{1} ,rndLevel:{2} ,isAudioOn:{3} ,isShakeOn:{4} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<PlayerData>& s) {
        s.field("Id", &PlayerData::_id)
            .field("currentLevel", &PlayerData::currentLevel)
            .field("maxLevel", &PlayerData::maxLevel)
            .field("rndLevel", &PlayerData::rndLevel)
            .field("isAudioOn", &PlayerData::isAudioOn)
            .field("isShakeOn", &PlayerData::isShakeOn);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::PlayerData, "Brisko.Common.PlayerData")

namespace Brisko::Common::Utls {

class PlayerData_ConfigSO : public Vorn::ConfigSO<PlayerData> {};
class PlayerDataCategory : public Vorn::ACategory<PlayerData> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::PlayerData_ConfigSO, "Brisko.Common.Utls.PlayerData_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::PlayerDataCategory, "Brisko.Common.Utls.PlayerDataCategory")
