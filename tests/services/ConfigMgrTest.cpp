// The configuration manager over table files in a temporary assets folder:
// lookups by id against position, the lazy index, missing tables and ids,
// duplicates, value records, and damaged table files.

#include "services/ConfigMgr.h"

#include <gtest/gtest.h>

#include "services/ConfigTableLoader.h"
#include "services/DataFixture.h"
#include "services/records/BeatLevelConfig.h"
#include "services/records/DropProConfig.h"
#include "services/records/LevelData.h"
#include "services/records/StringLocalizationConfig.h"

using namespace Brisko::Common;
using Vorn::ConfigMgr;

namespace {

// The ids 10, 5 and 7 are out of order and differ from the positions 0 to 2, so mixing up id and
// position, or sorting the records, shows in the tests.
const char* kLevels = R"({"configType": "BeatLevelConfig", "comment": "levels",
  "configs": [{"Id": 10, "levelname": 10, "level": 10, "group": 8, "pro": 50},
              {"Id": 5, "levelname": 5, "level": 5, "group": 4, "pro": 70.5},
              {"Id": 7, "levelname": 7, "level": 7, "group": 6, "pro": 60}]})";

// Sorted by id, the drop types would read 3, -1, 2. The authored order gives 2, 3, -1, which is
// how a test tells the two apart.
const char* kDrops = R"({"configType": "DropProConfig",
  "configs": [{"Id": 3, "dropType": 2, "pro": 40}, {"Id": 1, "dropType": 3, "pro": 30},
              {"Id": 2, "dropType": -1, "pro": 29}]})";

const char* kStrings = R"({"configType": "StringLocalizationConfig",
  "configs": [{"Id": 1, "keyID": 1, "key": "TapToPlay", "cn": "点击开始", "en": "Tap to play"}]})";

}  // namespace

// Tests write their table files first and call load afterwards, because the manager reads the
// tables while it is being created. Errors in a file therefore surface from load itself.
class ConfigMgrTest : public DataFixture {
  protected:
    ConfigMgr& load() {
        mgr = Game::AddMgr<ConfigMgr>();
        return *mgr;
    }
    // Stays null when creation throws, since the assignment in load is then never reached.
    ConfigMgr* mgr = nullptr;
};

TEST_F(ConfigMgrTest, LoadsEveryTableAndKeepsAuthoredOrder) {
    table("BeatLevelConfig", kLevels);
    table("DropProConfig", kDrops);
    ConfigMgr& configs = load();

    EXPECT_TRUE(logged("<color=#8A0002>[Debug]</color>Configs count: 2"));
    ASSERT_EQ(configs.configArr.size(), 2u);
    // Tables are keyed by the configType written in them, without the namespace.
    EXPECT_EQ(configs.allConfig.count("DropProConfig"), 1u);

    std::vector<int> types;
    for (auto& record : configs.GetAll<DropProConfig>())
        types.push_back(ConfigMgr::As<DropProConfig>(record)->dropType);
    EXPECT_EQ(types, (std::vector<int>{2, 3, -1}));
}

TEST_F(ConfigMgrTest, GetFindsByIdNotByPosition) {
    table("BeatLevelConfig", kLevels);
    ConfigMgr& configs = load();

    auto five = configs.Get<BeatLevelConfig>(5);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->Id(), 5);
    EXPECT_EQ(five->group, 4);
    EXPECT_FLOAT_EQ(five->pro, 70.5f);
    // Taken as positions, 2 would give the record with Id 7 and 1 the record with Id 5. Taken as
    // ids, neither exists, so both lookups come back empty.
    EXPECT_FALSE(configs.Get<BeatLevelConfig>(2)) << "two records exist, but none has Id 2";
    EXPECT_FALSE(configs.Get(Vorn::Type::of<BeatLevelConfig>(), 1));
    // Reference records are shared, not copied.
    EXPECT_EQ(configs.Get<BeatLevelConfig>(7).get(), configs.Get<BeatLevelConfig>(7).get());
}

TEST_F(ConfigMgrTest, GetOneNeedsNoIndexAndAgreesWithGetAll) {
    table("BeatLevelConfig", kLevels);
    ConfigMgr& configs = load();
    // Reaches into the typed table to watch its index. A cast to a reference throws on a wrong
    // type instead of giving null.
    auto& levels = dynamic_cast<Vorn::ConfigSO<BeatLevelConfig>&>(*configs.configArr[0]);

    EXPECT_EQ(configs.GetOne<BeatLevelConfig>()->Id(), 10);
    EXPECT_TRUE(levels.dict.empty()) << "GetOne reads the array directly";
    // This first indexed call fills the dictionary with the three records, yet the list keeps the
    // authored order and still begins with Id 10.
    auto all = configs.GetAll<BeatLevelConfig>();
    EXPECT_EQ(levels.dict.size(), 3u);
    EXPECT_EQ(all.front()->Id(), 10);
}

TEST_F(ConfigMgrTest, MissingTablesAndIds) {
    table("BeatLevelConfig", kLevels);
    ConfigMgr& configs = load();

    // A missing id on a loaded table: the typed form reports the table, the untyped the id.
    Vorn::ConfigRef<BeatLevelConfig> level;
    // A true result from the typed form is no promise of a record, so callers have to test the
    // reference as well.
    EXPECT_TRUE(configs.TryGet<BeatLevelConfig>(99, level));
    EXPECT_FALSE(level);
    Vorn::ConfigPtr any;
    EXPECT_FALSE(configs.TryGet(Vorn::Type::of<BeatLevelConfig>(), 99, any));
    EXPECT_TRUE(configs.TryGet(Vorn::Type::of<BeatLevelConfig>(), 7, any));
    EXPECT_EQ(any->Id(), 7);

    // No table of the type.
    Vorn::ConfigRef<LevelData> data;
    EXPECT_FALSE(configs.TryGet<LevelData>(1, data));
    // The variable still holds the record with Id 7 from the lookup above, so the check after this
    // one proves that a failed call clears it.
    EXPECT_FALSE(configs.TryGet(Vorn::Type::of<LevelData>(), 1, any));
    EXPECT_FALSE(any);
    const std::string expected = "ConfigComponent not found key: Brisko.Common.LevelData";
    // The three calls must fail with the same message, which carries the full dotted type name.
    // ADD_FAILURE, unlike FAIL, does not return, so the remaining calls are still tried.
    for (auto call : std::vector<std::function<void()>>{[&] { configs.Get<LevelData>(1); },
                                                        [&] { configs.GetOne<LevelData>(); },
                                                        [&] { configs.GetAll<LevelData>(); }}) {
        try {
            call();
            ADD_FAILURE() << "expected KeyNotFound";
        } catch (const engine::KeyNotFound& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
}

TEST_F(ConfigMgrTest, MisspelledConfigTypeIsCountedButNeverFound) {
    table("DropProConfig", R"({"configType": "DropProConfg", "configs": [{"Id": 1}]})");
    ConfigMgr& configs = load();
    EXPECT_EQ(configs.configArr.size(), 1u);
    // The table is filed under the name as it was written, while a typed lookup asks for the real
    // name. That is why the table counts as loaded and the lookup still fails.
    EXPECT_EQ(configs.allConfig.count("DropProConfg"), 1u);
    Vorn::ConfigRef<DropProConfig> drop;
    EXPECT_FALSE(configs.TryGet<DropProConfig>(1, drop));
    EXPECT_TRUE(loggedContaining(engine::LogKind::Warning, "'DropProConfg' names no record type"));
}

// Duplicate ids are found when the tables load, not at the first level start; the
// table's own index still refuses to answer from half a table.
TEST_F(ConfigMgrTest, DuplicateIdsStopLoadingAndFailEveryIndexedLookup) {
    // Records 0 and 2 share Id 1 but differ in dropType, so a test can tell which of them was
    // returned.
    const char* text = R"({"configType": "DropProConfig",
        "configs": [{"Id": 1, "dropType": 2}, {"Id": 2}, {"Id": 1, "dropType": 5}]})";
    table("DropProConfig", text);
    try {
        load();
        FAIL() << "expected DuplicateKey";
    } catch (const engine::DuplicateKey& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("DropProConfig.json"), std::string::npos) << what;
        EXPECT_NE(what.find("records 0 and 2 both have Id 1"), std::string::npos) << what;
    }

    // Reading the text directly goes around the manager's check, which gives a table with
    // duplicates whose own index can be tested. GetOne still works on it, because it takes the
    // first record without building the index.
    auto drops = Vorn::ConfigTableLoader::Read(text, "drops", "DropProConfig");
    EXPECT_EQ(ConfigMgr::As<DropProConfig>(drops->GetOne())->dropType, 2);
    // The second attempt matters: had the first left a partly filled index behind, the next call
    // could take it for complete and succeed.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(drops->GetAll(), engine::DuplicateKey) << "attempt " << attempt;
    Vorn::ConfigPtr found;
    // Id 2 occurs once in the table, and the lookup is still refused, because the index as a whole
    // could not be built.
    EXPECT_THROW(drops->TryGetById(2, found), engine::DuplicateKey)
        << "a failed index must not answer from half a table";
}

TEST_F(ConfigMgrTest, RequiredTablesMustBeThere) {
    // The file has the right name but a misspelled configType. Loading accepts it, and the gap
    // comes to light when the table is required.
    table("BeatLevelConfig", R"({"configType": "BeatLevelConfg", "configs": [{"Id": 1}]})");
    table("DropProConfig", kDrops);
    ConfigMgr& configs = load();
    EXPECT_NO_THROW(configs.RequireTables({Vorn::Type::of<DropProConfig>()}));
    try {
        // One call reports both missing tables in a single error, with the misspelled file as a
        // hint for the first. DropProConfig is present and must not be mentioned.
        configs.RequireTables({Vorn::Type::of<BeatLevelConfig>(), Vorn::Type::of<DropProConfig>(),
                               Vorn::Type::of<LevelData>()});
        FAIL() << "expected ConfigTableError";
    } catch (const Vorn::ConfigTableError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("no table holds BeatLevelConfig records ("), std::string::npos) << what;
        EXPECT_NE(what.find("BeatLevelConfig.json has configType 'BeatLevelConfg'"),
                  std::string::npos)
            << what;
        EXPECT_NE(what.find("no table holds LevelData records"), std::string::npos) << what;
        EXPECT_EQ(what.find("DropProConfig records"), std::string::npos) << what;
    }
}

// What has to be unique is the record type, not the file name: MoreDrops.json has a name of its
// own and still clashes.
TEST_F(ConfigMgrTest, TwoTablesOfOneTypeStopLoading) {
    table("DropProConfig", kDrops);
    table("MoreDrops", kDrops);
    try {
        load();
        FAIL() << "expected DuplicateKey";
    } catch (const engine::DuplicateKey& e) {
        EXPECT_NE(std::string(e.what()).find("MoreDrops.json"), std::string::npos) << e.what();
    }
}

TEST_F(ConfigMgrTest, StringRecordsAreHandedOutAsCopies) {
    table("StringLocalizationConfig", kStrings);
    ConfigMgr& configs = load();

    auto all = configs.GetAll<StringLocalizationConfig>();
    auto first = ConfigMgr::As<StringLocalizationConfig>(all[0]);
    auto second =
        ConfigMgr::As<StringLocalizationConfig>(configs.GetAll<StringLocalizationConfig>()[0]);
    // The change reaches neither a record fetched separately nor a second As on the same list
    // entry, so As hands out a new copy at each call. Level records, in contrast, are shared.
    first->en = "changed";
    EXPECT_EQ(second->en, "Tap to play");
    EXPECT_EQ(ConfigMgr::As<StringLocalizationConfig>(all[0])->en, "Tap to play");
    EXPECT_EQ(configs.Get<StringLocalizationConfig>(1)->en, "Tap to play");
    EXPECT_EQ(configs.GetOne<StringLocalizationConfig>()->cn, "点击开始");
}

TEST_F(ConfigMgrTest, EmptyTableHasNoFirstRecord) {
    table("LevelData", R"({"configType": "LevelData", "configs": []})");
    ConfigMgr& configs = load();
    // An empty table throws the same exception here as a missing one, whereas GetAll returns an
    // empty list without complaint.
    EXPECT_THROW(configs.GetOne<LevelData>(), engine::KeyNotFound);
    EXPECT_TRUE(configs.GetAll<LevelData>().empty());
}

TEST_F(ConfigMgrTest, RecordOfAnotherTypeIsAConversionError) {
    ConfigMgr configs;
    // Built by hand so that the declared type and the record inside disagree. Adding the table is
    // accepted, and the mismatch surfaces when a record is read as the declared type.
    auto table = std::make_shared<Utls::DropProConfig_ConfigSO>();
    table->configType = "BeatLevelConfig";
    table->configs.push_back(std::make_shared<DropProConfig>());
    configs.AddConfig(table);
    EXPECT_THROW(configs.GetOne<BeatLevelConfig>(), engine::InvalidCast);
}

// Damaged files stop the manager's creation with a message naming the file and,
// for a record, its index; nothing is half loaded behind the caller's back.
TEST_F(ConfigMgrTest, DamagedTableFilesStopCreation) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"bad JSON", R"({"configType": "DropProConfig", "configs": [)", "not valid JSON"},
        {"a number past any JSON reader",
         R"({"configType": "DropProConfig", "configs": [{"Id": 1, "pro": 1e400}]})",
         "not valid JSON: number overflow parsing '1e400'"},
        {"a table past its size",
         R"({"configType": "DropProConfig", "comment": ")" + std::string(5 << 20, 'x') +
             R"(", "configs": []})",
         "it is 5 MB, more than the 4 MB a table may have"},
        {"a text past its size",
         R"({"configType": "StringLocalizationConfig", "configs": [{"Id": 1, "en": ")" +
             std::string(5000, 'W') + R"("}]})",
         "record 0: field 'en': a text of 5000 bytes, more than the 4096 a text may have"},
        {"not an object", R"([1, 2])", "expected a table object"},
        {"no configType", R"({"configs": []})", "missing configType"},
        {"no configs", R"({"configType": "DropProConfig"})", "missing configs"},
        {"wrong field type",
         R"({"configType": "DropProConfig", "configs": [{"Id": 1}, {"Id": 2, "pro": "high"}]})",
         "object 'record 1' field 'pro': expected a number"},
        {"fraction in an int",
         R"({"configType": "DropProConfig", "configs": [{"Id": 1, "dropType": 2.5}]})",
         "object 'record 0' field 'dropType': expected an integer"},
        {"int out of range",
         R"({"configType": "DropProConfig", "configs": [{"Id": 1, "dropType": 3000000000}]})",
         "record 0' field 'dropType': integer 3000000000 is out of range"},
        {"number beyond the float range",
         R"({"configType": "DropProConfig", "configs": [{"Id": 1, "pro": 1e39}]})",
         "object 'record 0' field 'pro': number 1e+39 is out of range"},
        {"record not an object", R"({"configType": "DropProConfig", "configs": [{"Id": 1}, 7]})",
         "record 1: expected an object"},
        {"unknown record type", R"({"configType": "Nope", "configs": []})",
         "'Nope' names no record type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table("Damaged", c.text);
        Game::ResetStatics();
        try {
            Game::AddMgr<ConfigMgr>();
            ADD_FAILURE() << "expected ConfigTableError";
        } catch (const Vorn::ConfigTableError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("Damaged.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST_F(ConfigMgrTest, UnknownFieldsAreReportedAndIgnored) {
    table("DropProConfig", R"({"configType": "DropProConfig", "configs": [
        {"Id": 1, "dropType": 2}, {"Id": 2, "dropType": 3, "weight": 9}]})");
    ConfigMgr& configs = load();
    // The record with the extra field is kept along with its known fields. The warning calls it
    // record 1, by position, although its Id is 2.
    EXPECT_EQ(configs.Get<DropProConfig>(2)->dropType, 3);
    EXPECT_TRUE(
        loggedContaining(engine::LogKind::Warning,
                         "DropProConfig.json: record 1: unknown field 'weight' is ignored"));
}
