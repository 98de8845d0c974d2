#pragma once
// LevelParConfig: per level, the par: how long the level's balls are in play for a
// good player, in seconds. A win within it keeps its time star.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class LevelParConfig : public Vorn::IConfig {
  public:
    float par = 0;

    static constexpr std::string_view kFormat = " ,par:{0} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id (the level number), then the par.
    static void describeFields(engine::FieldSet<LevelParConfig>& s) {
        s.field("Id", &LevelParConfig::_id).field("par", &LevelParConfig::par);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::LevelParConfig, "Brisko.Common.LevelParConfig")

namespace Brisko::Common::Utls {

class LevelParConfig_ConfigSO : public Vorn::ConfigSO<LevelParConfig> {};
class LevelParConfigCategory : public Vorn::ACategory<LevelParConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::LevelParConfig_ConfigSO,
               "Brisko.Common.Utls.LevelParConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::LevelParConfigCategory,
               "Brisko.Common.Utls.LevelParConfigCategory")
