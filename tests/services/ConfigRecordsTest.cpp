// Text forms of the configuration records and the value semantics of the string
// record.

#include <gtest/gtest.h>

#include <limits>

#include "services/ConfigTableLoader.h"
#include "services/ConfigText.h"
#include "services/records/BeatLevelConfig.h"
#include "services/records/DropProConfig.h"
#include "services/records/EncoreRecordData.h"
#include "services/records/PlayerData.h"
#include "services/records/RemoteConfig.h"
#include "services/records/StringLocalizationConfig.h"

using namespace Brisko::Common;

// The expected strings fix the layout: each field is a space, a comma, the name, a colon and the
// value, and one more space closes the text. A record that dropped that last space would fail
// here.
TEST(ConfigRecordText, RecordsPrintTheirFieldsInOrderWithoutTheId) {
    DropProConfig drop;
    // The id gets a value found in no other field, so printing it would break the comparison
    // below.
    drop.Id(99);
    drop.dropType = 2;
    drop.pro = 0.5f;
    EXPECT_EQ(drop.ToString(), " ,dropType:2 ,pro:0.5 ");

    BeatLevelConfig level;
    level.levelname = 12;
    level.level = 12;
    level.group = 4;
    level.pro = 1.0f;
    EXPECT_EQ(level.ToString(), " ,levelname:12 ,level:12 ,group:4 ,pro:1 ");

    PlayerData player;
    player.currentLevel = 3;
    player.isShakeOn = true;
    EXPECT_EQ(player.ToString(),
              " ,currentLevel:3 ,maxLevel:0 ,rndLevel:0 ,isAudioOn:False ,isShakeOn:True ");

    EncoreRecordData encore;
    // Filled and empty arrays print the same type name, so this text never reveals the elements.
    encore.x = {1, 2, 3};
    EXPECT_EQ(encore.ToString(),
              " ,level:0 ,x:System.Single[] ,y:System.Single[] ,z:System.Single[] ");

    RemoteConfig remote;  // absent texts print as nothing
    remote.bannerCD = 30;
    EXPECT_EQ(remote.ToString(),
              " ,interstitialAd: ,bannerAd: ,nativeBannerAd: ,RewardedAd: ,interstitialCD:0 "
              ",bannerCD:30 ");

    StringLocalizationConfig text;
    // This value is above the signed 32-bit maximum of 2147483647, so printing the key as signed
    // would show a negative number.
    text.keyID = 4000000000u;
    text.key = "Skip";
    text.cn = "跳过";
    text.en = "Skip";
    EXPECT_EQ(text.ToString(), " ,keyID:4000000000 ,key:Skip ,cn:跳过 ,en:Skip ");
}

TEST(ConfigRecordText, FloatsUseGeneralFormWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.0f, "1"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {-2.25f, "-2.25"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.00001f, "1E-05"},
        {0.0001f, "0.0001"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(Vorn::ConfigText::Value(c.value), c.text) << c.value;
}

// The second row carries just its Id, so each printed field there comes from a default.
TEST(ConfigRecordText, FieldsATableLeavesOutReadAsEmpty) {
    auto table = Vorn::ConfigTableLoader::Read(
        R"({"configType": "PlayerData", "configs": [{"Id": 5, "currentLevel": 3}, {"Id": 6}]})",
        "PlayerData.json", "PlayerData");
    auto all = table->GetAll();
    // The size is asserted because the indexing below would be out of range on a shorter list.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Id(), 5);
    EXPECT_EQ(all[0]->ToString(),
              " ,currentLevel:3 ,maxLevel:0 ,rndLevel:0 ,isAudioOn:False ,isShakeOn:False ");
    EXPECT_EQ(all[1]->ToString(),
              " ,currentLevel:0 ,maxLevel:0 ,rndLevel:0 ,isAudioOn:False ,isShakeOn:False ");
}
