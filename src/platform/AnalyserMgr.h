/*
 * Takes an event name, an optional number and a list of parameters from callers and hands them to
 * whoever subscribed to onLogAppEvent. An event reaches a subscriber only if the subscription was
 * made and isInited was true beforehand, as earlier events are not queued. Parameter and Event
 * offer ready-made strings, but LogAppEvent accepts any name and key.
 */
#pragma once
// The framework's general app-event path: callers log standard app events here
// and service adapters subscribe to receive them. Events are dropped until the
// manager is switched on (isInited).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/TypeName.h"
#include "framework/VornManager.h"
#include "platform/AtomicEvent.h"
#include "platform/analytics/AppEventValue.h"

namespace Vorn {

// The constants are string_view, while LogAppEvent and ParamPair take std::string. That conversion
// is explicit in C++, so a caller has to write std::string(Event::Rated) rather than pass the
// constant itself.
class AnalyserMgr : public VornManager {
  public:
    using ParamMap = platform::AppEventParams;
    using ParamPair = std::pair<std::string, platform::AppEventValue>;

    // Standard parameter keys (wire values).
    struct Parameter {
        // Subscribers receive the string, never the constant's name. Renaming a constant affects
        // only the code that uses it, but editing its string changes the key that is sent on.
        static constexpr std::string_view ContentID = "fb_content_id";
        static constexpr std::string_view ContentType = "fb_content_type";
        static constexpr std::string_view Currency = "fb_currency";
        static constexpr std::string_view Description = "fb_description";
        static constexpr std::string_view MaxRatingValue = "fb_max_rating_value";
        static constexpr std::string_view NumItems = "fb_num_items";
        static constexpr std::string_view PaymentInfoAvailable = "fb_payment_info_available";
        static constexpr std::string_view RegistrationMethod = "fb_registration_method";
        static constexpr std::string_view SearchString = "fb_search_string";
        static constexpr std::string_view Success = "fb_success";
        static constexpr std::string_view lvl_Level = "fb_lvl_level";
        // The string does not always follow the constant's name: lvl_Level is "fb_lvl_level", but
        // this one has no lvl part. Look the string up here instead of deriving it from the name.
        static constexpr std::string_view Lvl_endState = "fb_end_state";
        static constexpr std::string_view Lvl_tier = "fb_player_tier";
        // A key of its own beside Lvl_tier, so one event can carry both. Listing Lvl_tier twice in
        // the same call would throw, even with equal values.
        static constexpr std::string_view Lvl_tierscore = "fb_player_tier_score";
        static constexpr std::string_view Lvl_SinglelevelTimeSection =
            "fb_level_single_time_section";
        static constexpr std::string_view Lvl_SinglelevelTried = "fb_level_single_tried_section";
        static constexpr std::string_view Lvl_levelTriedTotally = "fb_level_tried_totally";
        static constexpr std::string_view Lvl_levelPassedTotaly = "fb_level_passed_totally";
        static constexpr std::string_view Lvl_levelPassPercentSection =
            "fb_level_pass_percent_section";
        static constexpr std::string_view Lvl_TotalTimeSection = "fb_total_time_section";
        static constexpr std::string_view Lvl_isShakeOn = "fb_is_shake_on";
        static constexpr std::string_view Lvl_isAudioOn = "fb_is_audio_on";
        static constexpr std::string_view lvl_rated = "fb_rated";
        static constexpr std::string_view Lvl_TotalGameTimeBeforePause =
            "fb_total_time_before_pause_section";
        static constexpr std::string_view Lvl_fps = "fb_fps";
        static constexpr std::string_view Lvl_pauseTimes = "fb_pause_times";
        // Belongs in the parameter list, whereas PlayerClickRateMyApp below is an event name.
        static constexpr std::string_view ClickRateMyAppType = "fb_rate_my_app_type";
    };

    // Standard event names (wire values).
    struct Event {
        // Every name in this group begins with "fb_mobile_", a prefix that no key in Parameter
        // has, so a logged string shows which of the two groups it comes from. A new constant
        // should keep to that split.
        static constexpr std::string_view AchievedLevel = "fb_mobile_level_achieved";
        static constexpr std::string_view ActivatedApp = "fb_mobile_activate_app";
        static constexpr std::string_view AddedPaymentInfo = "fb_mobile_add_payment_info";
        static constexpr std::string_view AddedToCart = "fb_mobile_add_to_cart";
        static constexpr std::string_view AddedToWishlist = "fb_mobile_add_to_wishlist";
        static constexpr std::string_view CompletedRegistration = "fb_mobile_complete_registration";
        static constexpr std::string_view CompletedTutorial = "fb_mobile_tutorial_completion";
        static constexpr std::string_view InitiatedCheckout = "fb_mobile_initiated_checkout";
        static constexpr std::string_view Purchased = "fb_mobile_purchase";
        static constexpr std::string_view Rated = "fb_mobile_rate";
        static constexpr std::string_view Searched = "fb_mobile_search";
        static constexpr std::string_view SpentCredits = "fb_mobile_spent_credits";
        static constexpr std::string_view UnlockedAchievement = "fb_mobile_achievement_unlocked";
        static constexpr std::string_view ViewedContent = "fb_mobile_content_view";
        static constexpr std::string_view LevelStart = "fb_mobile_level_start";
        static constexpr std::string_view LevelRevive = "fb_mobile_level_revive";
        static constexpr std::string_view LevelEnd = "fb_mobile_level_end";
        static constexpr std::string_view PlayerPrefer = "fb_mobile_player_prefer";
        static constexpr std::string_view PlayerClickRateMyApp = "fb_mobile_click_rat_my_app";
    };

    // This class only reads the flag. While it is false, LogAppEvent writes its event log entry
    // and returns before it looks at the parameters, so even a repeated key goes unnoticed until
    // the manager is on.
    bool isInited = false;
    // Reused for the debug line; made on first use.
    std::optional<std::string> builder;
    // (event name, value to sum, parameters or null)
    platform::AtomicEvent<const std::string&, std::optional<float>, const ParamMap*> onLogAppEvent;
    platform::AtomicEvent<> onInit;

    AnalyserMgr();

    // A parameter key given twice throws engine::DuplicateKey and raises nothing.
    void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum = std::nullopt,
                     const std::vector<ParamPair>& pms = {});
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::AnalyserMgr, "Vorn.AnalyserMgr")
