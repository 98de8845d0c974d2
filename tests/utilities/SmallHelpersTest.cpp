/*
 * Checks number formatting and rounding, weighted random choice and a two-level map. The
 * formatting and rounding tests walk tables of inputs and expected results and attach the input
 * value to a failure. The random tests seed the shared engine generator first, so their draws
 * repeat from run to run. The map test is one sequence in which each step relies on what the
 * earlier ones stored.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/Errors.h"
#include "engine/Platform.h"
#include "utilities/MathfHelper.h"
#include "utilities/MultiKeyDictionary.h"
#include "utilities/RandomHelper.h"

using namespace Vorn::Core;

namespace {

TEST(MathfHelperTest, CompactTextsUseTheCommaAndShortestDigits) {
    struct Case {
        float value;
        const char *variant, *two, *one, *zero;
    };
    // A suffix starts strictly above its limit, so 1000 stays plain and 1001 becomes "1 K". Digits
    // are cut, not rounded: 2345678 gives "2,34 M", where rounding would give 2,35. Negative
    // values get no suffix.
    const Case cases[] = {
        {2345678, "2,34 M", "2,34M", "2,3M", "2M"},
        {1500, "1,5 K", "1,5K", "1,5K", "1K"},
        {1000000, "1000 K", "1000K", "1000K", "1000K"},  // the K branch includes a million
        {1000001, "1 M", "1M", "1M", "1M"},
        {1001, "1 K", "1K", "1K", "1K"},
        {1000, "1000", "1000", "1000", "1000"},
        {999, "999", "999", "999", "999"},
        {12.5f, "12,5", "12,5", "12,5", "12,5"},
        {0, "0", "0", "0", "0"},
        {-5000, "-5000", "-5000", "-5000", "-5000"},
        {123456789.0f, "123,45 M", "123,45M", "123,4M", "123M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MathfHelper::KMFormart2Vriant(c.value), c.variant);
        EXPECT_EQ(MathfHelper::KMFormart2(c.value), c.two);
        EXPECT_EQ(MathfHelper::KMFormart1(c.value), c.one);
        EXPECT_EQ(MathfHelper::KMFormart0(c.value), c.zero);
    }
}

TEST(MathfHelperTest, NumFormatRoundsDownToTheSection) {
    struct Case {
        float value, mult;
        int section, expected;
    };
    // The expected numbers fit floor(value * mult / section) * section: 3.2 * 10 is 32, 32 / 5
    // floors to 6, and 6 * 5 is 30. The -0.5 case tells flooring from cutting towards zero, which
    // would give 0.
    const Case cases[] = {
        {17.9f, 1, 5, 15}, {-0.5f, 1, 1, -1}, {20, 1, 5, 20},
        {3.2f, 10, 5, 30}, {7, 1, -5, 10},  // a negative step rounds the quotient down all the same
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathfHelper::NumFormat(c.value, c.mult, c.section), c.expected) << c.value;
    // A zero step has no multiples to round to, and 3e9 does not fit an int result; both must
    // throw.
    EXPECT_THROW(MathfHelper::NumFormat(1, 1, 0), engine::InvalidArgument);
    EXPECT_THROW(MathfHelper::NumFormat(3e9f, 1, 1), engine::InvalidArgument);
}

TEST(MathfHelperTest, RootKeepsTheSign) {
    // A plain power with a fractional exponent gives NaN for a negative base, so this case needs
    // the sign handled apart.
    EXPECT_FLOAT_EQ(MathfHelper::Root(-8, 3), -2);
    EXPECT_FLOAT_EQ(MathfHelper::Root(27, 3), 3);
    EXPECT_FLOAT_EQ(MathfHelper::Root(16, 2), 4);
    EXPECT_FLOAT_EQ(MathfHelper::Root(0, 5), 0);
}

struct Item {
    const char* name;
    int weight;
};

TEST(RandomHelperTest, WeightedPicksFollowTheWeights) {
    engine::Random::seed(12345);
    const std::array<Item, 3> items{{{"never", 0}, {"often", 3}, {"sometimes", 1}}};
    int often = 0, sometimes = 0;
    for (int i = 0; i < 8000; ++i) {
        auto pick = RandomHelper::WeightRandom<Item>(
            items, [](const Item& x) { return x.weight; }, 0);
        ASSERT_TRUE(pick.has_value());
        ASSERT_STRNE(pick->name, "never");
        (std::string(pick->name) == "often" ? often : sometimes)++;
    }
    // Weights 3 and 1 share 8000 draws as about 6000 and 2000. The tolerance leaves room for
    // chance.
    EXPECT_NEAR(static_cast<double>(often) / sometimes, 3.0, 0.3);
}

TEST(RandomHelperTest, AddShiftsEveryWeightAndAllZeroGivesNothing) {
    engine::Random::seed(7);
    const std::array<Item, 3> items{{{"a", 0}, {"b", 3}, {"c", 1}}};
    auto weight = [](const Item& x) { return x.weight; };
    // Adding -5 turns the weights into -5, -2 and -4, so none is positive and the result is empty.
    EXPECT_FALSE(RandomHelper::WeightRandom<Item>(items, weight, -5).has_value());
    EXPECT_FALSE(RandomHelper::WeightRandom<Item>({}, weight, 10).has_value());
    // With add 2 the weights become 2, 5, 3, so "a" can now be drawn.
    bool sawA = false;
    // "a" has 2 chances in 10, so 200 misses in a row are practically impossible.
    for (int i = 0; i < 200 && !sawA; ++i)
        sawA = std::string(RandomHelper::WeightRandom<Item>(items, weight, 2)->name) == "a";
    EXPECT_TRUE(sawA);
    // Weights past the random range are refused rather than wrapped into nonsense.
    const std::array<Item, 2> huge{{{"x", 2'000'000'000}, {"y", 2'000'000'000}}};
    // The two weights add up to 4,000,000,000, more than an int holds.
    EXPECT_THROW(RandomHelper::WeightRandom<Item>(huge, weight, 0), engine::InvalidArgument);
}

TEST(MultiKeyDictionaryTest, ContainsKeyNeverCreatesAndTheIndexerDoes) {
    MultiKeyDictionary<std::string, int, float> map;
    EXPECT_FALSE(map.ContainsKey("a", 1));
    EXPECT_TRUE(map.empty());
    // Reading an absent outer key stores an empty inner map. size() counts outer keys, so it
    // becomes 1 while ContainsKey still finds no inner key.
    EXPECT_TRUE(map["a"].empty());
    EXPECT_EQ(map.size(), 1u);
    EXPECT_FALSE(map.ContainsKey("a", 1));
    map["a"][1] = 2.5f;
    EXPECT_TRUE(map.ContainsKey("a", 1));
    EXPECT_FALSE(map.ContainsKey("a", 2));
    EXPECT_FALSE(map.ContainsKey("b", 1));
    // Equal addresses show that the indexer returns the stored inner map and not a copy, which the
    // nested write above depends on.
    EXPECT_EQ(&map["a"], &map["a"]);
    EXPECT_FLOAT_EQ(map["a"][1], 2.5f);
}

}  // namespace
