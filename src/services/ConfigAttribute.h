#pragma once
// ConfigAttribute: marks configuration types for the authoring tools. It also
// holds the names of the social SDK's app events that the analytics wrappers send.

#include <cstdint>
#include <string_view>

#include "services/BaseAttribute.h"

namespace Vorn {

class ConfigAttribute : public BaseAttribute {
  public:
    // The type code only matters to the tools that read the mark; nothing keeps it.
    explicit ConfigAttribute(int32_t /*type*/) {}

    static constexpr std::string_view SpentCredits = "fb_mobile_spent_credits";
    static constexpr std::string_view UnlockedAchievement = "fb_mobile_achievement_unlocked";
    static constexpr std::string_view ViewedContent = "fb_mobile_content_view";
    static constexpr std::string_view LevelStart = "fb_mobile_level_start";
    static constexpr std::string_view LevelRevive = "fb_mobile_level_revive";
    static constexpr std::string_view LevelEnd = "fb_mobile_level_end";
    static constexpr std::string_view PlayerPrefer = "fb_mobile_player_prefer";
    static constexpr std::string_view PlayerClickRateMyApp = "fb_mobile_click_rat_my_app";
};

}  // namespace Vorn
