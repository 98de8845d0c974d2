// The tables the game ships with: they load without a warning and hold what the
// level flow, the gate spawning and the screens rely on.

#include <gtest/gtest.h>

#include <set>

#include "engine/Resources.h"
#include "framework/RegistryFixture.h"
#include "services/ConfigMgr.h"
#include "services/records/BeatLevelConfig.h"
#include "services/records/DropProConfig.h"
#include "services/records/DropProNumConfig.h"
#include "services/records/StringLocalizationConfig.h"

using namespace Brisko::Common;
using Vorn::ConfigMgr;

// Loads the real assets folder through ConfigMgr, so an edit to a shipped table can fail these
// tests without any change to code.
class ShippedTablesTest : public RegistryFixture {
  protected:
    ShippedTablesTest() {
        // The asset root is shared by the whole process. It is remembered here before being
        // replaced, and the destructor puts it back for tests that run later.
        previousRoot_ = engine::Resources::instance().root();
        engine::Resources::instance().setRoot(std::filesystem::path(BRISKO_SOURCE_DIR) / "assets");
        // Has to follow the change of root, because the manager reads its tables while it is being
        // added.
        configs = Game::AddMgr<ConfigMgr>();
    }
    ~ShippedTablesTest() override { engine::Resources::instance().setRoot(previousRoot_); }

    // GetAll hands out references without the record's type, so As converts them one by one into
    // typed ones.
    template <typename T>
    std::vector<Vorn::ConfigRef<T>> all() {
        std::vector<Vorn::ConfigRef<T>> out;
        for (auto& r : configs->GetAll<T>()) out.push_back(ConfigMgr::As<T>(r));
        return out;
    }

    ConfigMgr* configs = nullptr;

  private:
    std::filesystem::path previousRoot_;
};

TEST_F(ShippedTablesTest, LoadCleanly) {
    ASSERT_NE(configs, nullptr);
    for (auto& l : lines) EXPECT_NE(l.kind, engine::LogKind::Warning) << l.text;
    EXPECT_EQ(configs->configArr.size(), 5u);
}

TEST_F(ShippedTablesTest, EveryLevelHasItsRecordAndGetsHarder) {
    for (int lv = 1; lv <= 113; ++lv) {
        auto level = configs->Get<BeatLevelConfig>(lv);
        // Stops the test on a missing record, since the lines below dereference it.
        ASSERT_TRUE(level) << lv;
        EXPECT_EQ(level->level, lv);
        EXPECT_EQ(level->levelname, lv) << "the asset number is the level number";
        EXPECT_GE(level->group, 3) << lv;
        EXPECT_GT(level->pro, 0) << lv;
    }
    // Compares the two ends of the range. The levels between them may go up or down, provided they
    // keep the limits checked in the loop.
    EXPECT_GT(configs->Get<BeatLevelConfig>(113)->group,
              4 * configs->Get<BeatLevelConfig>(1)->group);
    EXPECT_LT(configs->Get<BeatLevelConfig>(113)->pro, configs->Get<BeatLevelConfig>(1)->pro);
}

TEST_F(ShippedTablesTest, GateTablesAreUsable) {
    auto drops = all<DropProConfig>();
    ASSERT_GE(drops.size(), 5u);
    float sum = 0;
    for (auto& d : drops) {
        sum += d->pro;
        // Rules out 0 and values below -1.
        EXPECT_TRUE(d->dropType == -1 || d->dropType >= 1) << d->ToString();
    }
    EXPECT_LE(sum, 99.0f);

    // Every ball count from 1 to 1000 has exactly one record, and the factor never rises.
    auto nums = all<DropProNumConfig>();
    // Starts far above the factors in the table, so the first record passes without a special
    // case.
    float previous = 1e9f;
    for (int balls = 1; balls <= 1000; ++balls) {
        int matches = 0;
        for (auto& n : nums)
            if (n->ball1 <= balls && balls <= n->ball2) {
                // Both ends of a range are inclusive, so two records sharing an end would count
                // twice there and a gap would count zero. Within one range the factor is compared
                // with itself, which passes.
                ++matches;
                EXPECT_LE(n->pro, previous) << balls;
                previous = n->pro;
            }
        EXPECT_EQ(matches, 1) << balls;
    }
}

TEST_F(ShippedTablesTest, StringTableCoversTheScreensAndTheRatePrompt) {
    auto texts = all<StringLocalizationConfig>();
    std::set<std::string> keys;
    std::set<uint32_t> ids;
    for (auto& t : texts) {
        // The insert reports false for a value already in the set, so the collecting loop doubles
        // as the check for duplicates.
        EXPECT_TRUE(keys.insert(t->key).second) << "duplicate key " << t->key;
        EXPECT_TRUE(ids.insert(t->keyID).second) << "duplicate keyID " << t->keyID;
        EXPECT_FALSE(t->cn.empty()) << t->key;
        EXPECT_FALSE(t->en.empty()) << t->key;
    }
    for (const char* key : {"TapToPlay", "Levels", "Skip", "Amazing", "Continue", "NoThanks",
                            "ContinueGame", "LevelComplete", "appId"})
        EXPECT_EQ(keys.count(key), 1u) << key;
    // These texts are looked up by number and not by key, so renumbering them would break a screen
    // even if the keys stayed.
    for (uint32_t id : {17u, 18u, 19u, 20u, 21u, 27u}) EXPECT_EQ(ids.count(id), 1u) << id;
}
