/*
 * Carries a level number with three float sequences, and describes them so that generic config and
 * saving code can handle the record without knowing its members. The text form, the field
 * description and the registered names are separate declarations that have to be kept in step with
 * the fields.
 */
#pragma once
// EncoreRecordData: a recorded path of a level: sampled x, y and z coordinates.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class EncoreRecordData : public Vorn::IConfig {
  public:
    int32_t level = 0;
    // The three sequences are independent members. Nothing in this class keeps their lengths
    // equal, so code that reads x, y and z by one index has to make sure of that itself.
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> z;

    // {1} to {3} each stand for a whole sequence, not for a single coordinate.
    static constexpr std::string_view kFormat = " ,level:{0} ,x:{1} ,y:{2} ,z:{3} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<EncoreRecordData>& s) {
        // _id is private, yet its member pointer can be formed here because describeFields belongs
        // to the class.
        s.field("Id", &EncoreRecordData::_id)
            .field("level", &EncoreRecordData::level)
            .field("x", &EncoreRecordData::x)
            .field("y", &EncoreRecordData::y)
            .field("z", &EncoreRecordData::z);
    }

  private:
    // Zero until the Id setter runs or a value is written through the member pointer handed out in
    // describeFields.
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::EncoreRecordData, "Brisko.Common.EncoreRecordData")

namespace Brisko::Common::Utls {

class EncoreRecordData_ConfigSO : public Vorn::ConfigSO<EncoreRecordData> {};
class EncoreRecordDataCategory : public Vorn::ACategory<EncoreRecordData> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::EncoreRecordData_ConfigSO,
               "Brisko.Common.Utls.EncoreRecordData_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::EncoreRecordDataCategory,
               "Brisko.Common.Utls.EncoreRecordDataCategory")
