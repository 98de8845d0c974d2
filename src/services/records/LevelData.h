/*
 * Keeps level progress as four integers and a float, all starting at zero, plus a private id.
 * ToString reads the fields through kFormat, while describeFields binds them to names for
 * reflection, so the two lists have to be kept in step by hand.
 */
#pragma once
// LevelData: progress within a level: score, experience, tier and expansion.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class LevelData : public Vorn::IConfig {
  public:
    int32_t currentLevel = 0;
    int32_t score = 0;
    int32_t exp = 0;
    int32_t compTier = 0;
    float expansion = 0;

    static constexpr std::string_view kFormat =
        " ,currentLevel:{0} ,score:{1} ,exp:{2} ,compTier:{3} ,expansion:{4} ";

    int64_t Id() const override { return _id; }
    // Stores the value as given: zero and negative ids are accepted, and nothing here checks for
    // duplicates.
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<LevelData>& s) {
        s.field("Id", &LevelData::_id)
            .field("currentLevel", &LevelData::currentLevel)
            .field("score", &LevelData::score)
            .field("exp", &LevelData::exp)
            .field("compTier", &LevelData::compTier)
            .field("expansion", &LevelData::expansion);
    }

  private:
    // Not part of kFormat, so two records that differ in id alone give the same ToString text.
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::LevelData, "Brisko.Common.LevelData")

namespace Brisko::Common::Utls {

class LevelData_ConfigSO : public Vorn::ConfigSO<LevelData> {};
class LevelDataCategory : public Vorn::ACategory<LevelData> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::LevelData_ConfigSO, "Brisko.Common.Utls.LevelData_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::LevelDataCategory, "Brisko.Common.Utls.LevelDataCategory")
