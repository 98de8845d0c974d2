// Account settings: the shipped file is complete and well formed, and a bad
// file names every fault.

#include <gtest/gtest.h>

#include "platform/PlatformServices.h"
#include "platform/ServiceSettings.h"
#include "platform/ads/DemoAdNetwork.h"

namespace {

TEST(ServiceSettingsTest, ShippedFileIsValid) {
    std::vector<std::string> problems;
    auto s = platform::ServiceSettings::load(
        std::string(BRISKO_SOURCE_DIR) + "/assets/services.json", &problems);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // An id is two groups of 16 digits. The first group must be the same in all three ids; only
    // the second tells the placements apart.
    EXPECT_EQ(s.rewardedPlacementId.substr(0, 16), s.bannerPlacementId.substr(0, 16));
    EXPECT_EQ(s.rewardedPlacementId.substr(0, 16), s.interstitialPlacementId.substr(0, 16));
}

TEST(ServiceSettingsTest, FaultsAreNamed) {
    std::vector<std::string> problems;
    // Parsing goes on past each fault, so one call reports all four. They follow a fixed order of
    // checks: the missing banner id comes third, although the text never mentions it.
    platform::ServiceSettings::parse(
        R"({"rewardedPlacementId": "1_2", "interstitialPlacementId": 5, "analyticsAppKey": "xyz"})",
        "s.json", &problems);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("\"rewardedPlacementId\" must be two groups of 16 digits"),
              std::string::npos);
    EXPECT_NE(problems[1].find("\"interstitialPlacementId\" must be a string"), std::string::npos);
    EXPECT_NE(problems[2].find("\"bannerPlacementId\" is missing"), std::string::npos);
    EXPECT_NE(problems[3].find("\"analyticsAppKey\" must be 24 hexadecimal"), std::string::npos);

    problems.clear();
    platform::ServiceSettings::parse("{nope", "s.json", &problems);
    // Text that is not a JSON object gives a single message, not one per missing field, headed by
    // the source name passed in.
    EXPECT_EQ(problems, std::vector<std::string>{"s.json: not a JSON object"});
    problems.clear();
    platform::ServiceSettings::load("/nonexistent/services.json", &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("/nonexistent/services.json"), std::string::npos);
}

TEST(ServiceSettingsTest, PlatformAndOutcomeWordsAreChecked) {
    EXPECT_EQ(platform::parsePlatformKind("phone-sim"), platform::PlatformKind::PhoneSim);
    EXPECT_EQ(platform::parseAdOutcome("noload"), platform::AdOutcome::NoLoad);
    EXPECT_THROW(platform::parsePlatformKind("android"), std::invalid_argument);
    // The words are matched with case, so "Close" is refused, and an unknown word throws instead
    // of falling back to a default.
    EXPECT_THROW(platform::parseAdOutcome("Close"), std::invalid_argument);
}

}  // namespace
