// The saved data store over a temporary settings store: integers with default
// storing, objects and sequences in clear and enciphered, keys, damaged entries,
// and table defaults.

#include "services/SaverMgr.h"

#include <gtest/gtest.h>

#include "services/DataFixture.h"
#include "services/EncryptHelper.h"
#include "services/records/DropProConfig.h"
#include "services/records/LevelData.h"

namespace SaverTests {

// Stands in for the rate prompt's record: same fields, same key.
struct Date {
    // These initial values are what a load returns for an absent or unreadable entry, hence the
    // many comparisons with {-1, 4}.
    int32_t rated = -1;
    int32_t targetLevel = 4;
    bool operator==(const Date&) const = default;
    // The order of the fields here is their order in the stored text, which the tests compare
    // character by character.
    static void describeFields(engine::FieldSet<Date>& s) {
        s.field("rated", &Date::rated).field("targetLevel", &Date::targetLevel);
    }
};

// Counts how often reading finishes an object. The counter is not described as a field, so it is
// not taken from the JSON text.
struct Counted : Vorn::ISupportInitialize {
    int32_t value = 0;
    int endInits = 0;
    void BeginInit() override {}
    void EndInit() override { ++endInits; }
    static void describeFields(engine::FieldSet<Counted>& s) { s.field("value", &Counted::value); }
};

}  // namespace SaverTests

// This name is also the storage key, so changing it would make entries saved earlier unreachable.
// The fixture's dateKey has to stay equal to it.
VORN_TYPE_NAME(SaverTests::Date, "Vorn.Sdk_RateMyAppMgr+Date")
VORN_TYPE_NAME(SaverTests::Counted, "SaverTests.Counted")

using SaverTests::Date;
using Vorn::SaverMgr;

class SaverMgrTest : public DataFixture {
  protected:
    // The saver is given no store, so the tests watch its writes through this process-wide
    // instance.
    engine::Settings& settings = engine::Settings::instance();
    SaverMgr saver;
    const std::string dateKey = "Vorn.Sdk_RateMyAppMgr+Date";

    // What a fresh process would read from disk.
    std::string storedOnDisk(const std::string& key) {
        // A second store opened on the same folder sees what was flushed and not what is pending
        // in the shared instance. The marker text tells a missing key from an empty string, which
        // is a valid stored value.
        engine::Settings disk;
        disk.open(dir / "data");
        return disk.getString(key, "<absent>");
    }
};

TEST_F(SaverMgrTest, LoadIntStoresTheDefaultOnce) {
    EXPECT_EQ(saver.LoadInt("Level", 1), 1);
    EXPECT_TRUE(logged("no such key for int Level"));
    EXPECT_EQ(settings.getInt("Level"), 1);
    lines.clear();
    // The first call wrote 1 under the key, so the new default of 5 is ignored and the missing-key
    // line is not logged again.
    EXPECT_EQ(saver.LoadInt("Level", 5), 1) << "the stored default wins";
    EXPECT_TRUE(lines.empty());

    saver.SaveInt("Level", 9);
    EXPECT_EQ(saver.LoadInt("Level", 1), 9);
    EXPECT_TRUE(settings.dirty()) << "integer writes wait for the next flush";
}

TEST_F(SaverMgrTest, ObjectsAreCompactJsonUnderTheFullTypeName) {
    saver.Save(Date{1, 7});
    EXPECT_EQ(settings.getString(dateKey), R"({"rated":1,"targetLevel":7})");
    EXPECT_EQ(storedOnDisk(dateKey), R"({"rated":1,"targetLevel":7})") << "object writes flush";
    EXPECT_EQ(saver.Load<Date>(), (Date{1, 7}));

    // The extra key is joined to the type name with an underscore, giving a second entry beside
    // the first.
    saver.Save(Date{0, 2}, "a");
    EXPECT_TRUE(settings.hasKey(dateKey + "_a"));
    EXPECT_EQ(saver.Load<Date>(), (Date{1, 7})) << "an extra key is a separate entry";
    EXPECT_EQ(saver.Load<Date>("a"), (Date{0, 2}));
}

TEST_F(SaverMgrTest, AbsentObjectIsNewAndSilent) {
    EXPECT_EQ(saver.Load<Date>(), (Date{-1, 4}));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(settings.hasKey(dateKey)) << "reading stores nothing";
}

TEST_F(SaverMgrTest, ReadingSetsOnlyTheFieldsInTheText) {
    // The text lacks "rated", which keeps its initial -1, and holds "other", which matches no
    // field and is passed over.
    settings.setString(dateKey, R"({"targetLevel":11,"other":3})");
    EXPECT_EQ(saver.Load<Date>(), (Date{-1, 11}));
}

TEST_F(SaverMgrTest, EncipheredObjectsRoundTrip) {
    saver.Save(Date{2, 9}, "", true);
    std::string stored = settings.getString(dateKey);
    // Base64 has no brace in its alphabet, while an object in clear JSON starts with one.
    EXPECT_EQ(stored.find('{'), std::string::npos);
    EXPECT_EQ(Vorn::EncryptHelper::Base64Decode(stored).size() % 16, 0u)
        << "Base64 of whole AES blocks";
    EXPECT_EQ(saver.Load<Date>("", true), (Date{2, 9}));
}

// A stored text that cannot be deciphered or read gives a new object, is
// reported when it is damaged JSON, and stays stored as it was.
TEST_F(SaverMgrTest, UnreadableEntriesGiveANewObjectAndStayStored) {
    struct Case {
        const char* name;
        std::string stored;
        bool decode;
        // True for the two rows read as clear text, where the JSON reader itself fails. Text that
        // fails at deciphering gives a new object without an error line.
        bool reported;
    };
    const Case cases[] = {
        {"other key", Vorn::EncryptHelper::AESEncrypt(R"({"rated":2})", "0123456789abcdef"), true,
         false},
        {"not Base64", "%%%not base64%%%", true, false},
        {"clear text read as enciphered", R"({"rated":2})", true, false},
        {"damaged JSON", R"({"rated":)", false, true},
        {"wrong field type", R"({"rated":"yes"})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, an error line from an earlier row would count for the present one.
        lines.clear();
        settings.setString(dateKey, c.stored);
        EXPECT_EQ(saver.Load<Date>("", c.decode), (Date{-1, 4}));
        EXPECT_EQ(settings.getString(dateKey), c.stored);
        EXPECT_EQ(loggedContaining(engine::LogKind::Error, "saved data '" + dateKey + "'"),
                  c.reported);
    }
}

TEST_F(SaverMgrTest, SequencesAreLinesOfJson) {
    // Elements are joined by single newlines with none at the end, so three elements take exactly
    // two separators.
    saver.SaveArr(std::vector<Date>{{1, 1}, {2, 2}, {3, 3}});
    EXPECT_EQ(settings.getString(dateKey),
              "{\"rated\":1,\"targetLevel\":1}\n{\"rated\":2,\"targetLevel\":2}\n{\"rated\":3,"
              "\"targetLevel\":3}");
    EXPECT_EQ(saver.LoadArr<Date>(), (std::vector<Date>{{1, 1}, {2, 2}, {3, 3}}));

    saver.SaveArr(std::vector<Date>{{5, 6}}, "enc", true);
    EXPECT_EQ(saver.LoadArr<Date>("enc", true), (std::vector<Date>{{5, 6}}));

    // An empty sequence is stored as empty text, which differs from having no entry. Loading it
    // gives a result that is present and holds no elements, whereas the key "never" gives no
    // result at all and logs that the data is new.
    saver.SaveArr(std::vector<Date>{});
    EXPECT_EQ(settings.getString(dateKey), "");
    auto empty = saver.LoadArr<Date>();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    EXPECT_FALSE(saver.LoadArr<Date>("never"));
    EXPECT_TRUE(logged("<color=#8A0002>[Debug]</color>New Data  Vorn.Sdk_RateMyAppMgr+Date"));
}

TEST_F(SaverMgrTest, DamagedSequenceElementIsLeftOut) {
    // Splitting at newlines gives three pieces, of which the middle one is cut short. The elements
    // around it survive with targetLevel at its initial 4, and the log names the damaged one by
    // its index from zero.
    settings.setString(dateKey, "{\"rated\":1}\n{\"rated\":\n{\"rated\":3}");
    EXPECT_EQ(saver.LoadArr<Date>(), (std::vector<Date>{{1, 4}, {3, 4}}));
    EXPECT_TRUE(loggedContaining(engine::LogKind::Error, dateKey + " element 1"));
}

TEST_F(SaverMgrTest, LoadDataFallsBackToAPrivateCopyOfTheFirstRecord) {
    table("DropProConfig", R"({"configType": "DropProConfig",
        "configs": [{"Id": 4, "dropType": 2, "pro": 40}, {"Id": 5, "dropType": 3, "pro": 30}]})");
    auto* configs = Game::AddMgr<Vorn::ConfigMgr>();

    // Nothing is saved yet, so the result comes from the first record of the table, the one with
    // Id 4.
    auto drop = saver.LoadData<Brisko::Common::DropProConfig>();
    EXPECT_TRUE(logged("<color=#8A0002>[Debug]</color>New Data  Brisko.Common.DropProConfig"));
    EXPECT_EQ(drop.Id(), 4);
    EXPECT_EQ(drop.dropType, 2);
    // Changes the caller's object alone. A shared record would let one caller alter the table for
    // all later readers.
    drop.dropType = 99;
    EXPECT_EQ(configs->GetOne<Brisko::Common::DropProConfig>()->dropType, 2)
        << "the table is untouched";

    // From here on the saved entry takes precedence over the table, so the load gives 99 and not
    // 2.
    saver.Save(drop);
    EXPECT_EQ(saver.LoadData<Brisko::Common::DropProConfig>().dropType, 99);

    try {
        // With neither a saved entry nor a table for the type there is nothing to fall back to.
        // The exception text carries the full type name.
        saver.LoadData<Brisko::Common::LevelData>();
        FAIL() << "expected KeyNotFound";
    } catch (const engine::KeyNotFound& e) {
        EXPECT_STREQ(e.what(), "ConfigComponent not found key: Brisko.Common.LevelData");
    }
}

TEST_F(SaverMgrTest, ReadingFinishesTwoStepInitialisationOnce) {
    auto counted = Vorn::JsonHelper3::FromJson<SaverTests::Counted>(R"({"value":3})");
    EXPECT_EQ(counted.value, 3);
    EXPECT_EQ(counted.endInits, 1);
    // The last argument is a set of separator characters, not one string. Splitting at either
    // character leaves empty pieces between the two semicolons and after the bar. These are
    // dropped, so two elements remain, both finished once.
    auto copies =
        Vorn::JsonHelper3::FromJsonArr<SaverTests::Counted>("{\"value\":1};;{\"value\":2}|", ";|");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1].value, 2);
    EXPECT_EQ(copies[1].endInits, 1);
}
