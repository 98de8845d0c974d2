/*
 * Formats the four advertisement strings first, then the two cool-downs, as kFormat numbers them.
 */
#include "services/records/RemoteConfig.h"

#include "services/ConfigText.h"

namespace Brisko::Common {

std::string RemoteConfig::ToString() const {
    return Vorn::ConfigText::Of(kFormat, interstitialAd, bannerAd, nativeBannerAd, RewardedAd,
                                interstitialCD, bannerCD);
}

}  // namespace Brisko::Common
