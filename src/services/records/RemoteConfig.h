/*
 * Carries advertisement settings as four strings and two integers, and takes no action on them
 * itself. A fresh record has empty strings and zero cool-downs until something fills it.
 * Reflection reaches the fields through describeFields, and ToString prints them through kFormat.
 */
#pragma once
// RemoteConfig: advertisement placements per kind and the interstitial and banner cool-downs.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ACategory.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Brisko::Common {

class RemoteConfig : public Vorn::IConfig {
  public:
    std::string interstitialAd;
    std::string bannerAd;
    std::string nativeBannerAd;
    // Unlike its neighbours this name starts with a capital, and describeFields and kFormat spell
    // it the same way. Changing the case in describeFields changes the name the field is described
    // under.
    std::string RewardedAd;
    // No unit is stated or converted here, so the code that reads the two cool-downs decides it.
    int32_t interstitialCD = 0;
    int32_t bannerCD = 0;

    static constexpr std::string_view kFormat =
        " ,interstitialAd:{0} ,bannerAd:{1} ,nativeBannerAd:{2} ,RewardedAd:{3} "
        ",interstitialCD:{4} ,bannerCD:{5} ";

    int64_t Id() const override { return _id; }
    void Id(int64_t value) override { _id = value; }
    std::string ToString() const override;

    // The authored and saved form: the id, then the fields in declaration order.
    static void describeFields(engine::FieldSet<RemoteConfig>& s) {
        s.field("Id", &RemoteConfig::_id)
            .field("interstitialAd", &RemoteConfig::interstitialAd)
            .field("bannerAd", &RemoteConfig::bannerAd)
            .field("nativeBannerAd", &RemoteConfig::nativeBannerAd)
            .field("RewardedAd", &RemoteConfig::RewardedAd)
            .field("interstitialCD", &RemoteConfig::interstitialCD)
            .field("bannerCD", &RemoteConfig::bannerCD);
    }

  private:
    int64_t _id = 0;
};

}  // namespace Brisko::Common

VORN_TYPE_NAME(Brisko::Common::RemoteConfig, "Brisko.Common.RemoteConfig")

namespace Brisko::Common::Utls {

class RemoteConfig_ConfigSO : public Vorn::ConfigSO<RemoteConfig> {};
class RemoteConfigCategory : public Vorn::ACategory<RemoteConfig> {};

}  // namespace Brisko::Common::Utls

VORN_TYPE_NAME(Brisko::Common::Utls::RemoteConfig_ConfigSO,
               "Brisko.Common.Utls.RemoteConfig_ConfigSO")
VORN_TYPE_NAME(Brisko::Common::Utls::RemoteConfigCategory,
               "Brisko.Common.Utls.RemoteConfigCategory")
