// The importer: building a picture from records, centring, settings, colour
// groups and the authoring operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShapeFixture.h"
#include "engine/Platform.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class MySvgImporterTest : public ShapeFixture {
  protected:
    // Reduces the colour groups to their lists of shape indices, in group order, so that tests can
    // compare a grouping without its colours and materials.
    std::vector<std::vector<int>> groupsOf(const MySvgImporter& imp) {
        std::vector<std::vector<int>> out;
        for (auto& g : imp.matIntListPair) out.emplace_back(g.intList.begin(), g.intList.end());
        return out;
    }
};

TEST_F(MySvgImporterTest, ImportBuildsOneCentredShapePerRecord) {
    // The two ladders have six and four points, which makes three pieces and one piece. The last
    // argument is the scaler, and 10 turns one artwork unit into 0.1 world units.
    MySvgImporter* imp = importer({record("a", ladder(3), {1, 0, 0, 1}, {10, 20}),
                                   record("b", ladder(2), {0, 0, 1, 1}, {30, 40})},
                                  10);
    imp->SetGroup(7);
    imp->ImportSVG();
    ASSERT_EQ(imp->svgs.size(), 2u);
    ASSERT_EQ(imp->roots.size(), 2u);
    EXPECT_EQ(imp->svgs[0]->gameObject().name(), "a:0");
    EXPECT_EQ(imp->svgs[1]->gameObject().name(), "b:1");
    // The roots and svgs lists run in parallel: entry i of both belongs to record i.
    EXPECT_EQ(imp->roots[1].get(), &imp->svgs[1]->gameObject());
    EXPECT_EQ(imp->svgs[0]->children.size(), 3u);
    EXPECT_EQ(imp->svgs[1]->children.size(), 1u) << "no closing piece with two shapes";
    EXPECT_EQ(imp->svgs[1]->Groups, 7);
    EXPECT_EQ(imp->svgs[1]->index, 1);
    // Centre (20, 30) artwork units x 0.1; the y sign stays because the pieces flip y.
    for (auto& r : imp->roots) {
        Vec3 p = r->localPosition();
        EXPECT_NEAR(p.x, -2, 1e-5f);
        EXPECT_NEAR(p.y, 3, 1e-5f);
        EXPECT_EQ(p.z, 0);
    }
    // Missing settings come from the default material and are shared with the shape.
    ASSERT_EQ(imp->settings.size(), 2u);
    EXPECT_EQ(imp->settings[0]->mat, imp->defaultMat);
    EXPECT_EQ(imp->settings[0]->colorOne, imp->defaultMat->getColor("_ColorOne"));
    EXPECT_EQ(imp->svgs[0]->settings, imp->settings[0]);
    // Red and blue differ by 2 in summed channels, far too much to share a group.
    EXPECT_EQ(groupsOf(*imp), (std::vector<std::vector<int>>{{0}, {1}}));
}

TEST_F(MySvgImporterTest, OneShapePictureGetsTheClosingPiece) {
    MySvgImporter* imp = importer({record("only", ladder(3))});
    imp->ImportSVG();
    ASSERT_EQ(imp->svgs.size(), 1u);
    // Six points give three regular pieces, and the closing piece is added after them. It has a
    // fixed name, not one derived from the shape and index.
    ASSERT_EQ(imp->svgs[0]->children.size(), 4u);
    EXPECT_EQ(imp->svgs[0]->children.back()->gameObject().name(), "AABBCCC");
}

TEST_F(MySvgImporterTest, ExistingSettingsAreKeptAndReimportReplacesShapes) {
    MySvgImporter* imp = importer({record("a", ladder(2)), record("b", ladder(2))});
    auto mine = std::make_shared<MySvgSettings>(material({0, 0, 0, 1}), false, Color{1, 1, 0, 1});
    // Only one entry for two records: the import must keep index 0 and append an entry for index
    // 1.
    imp->settings.push_back(mine);
    imp->ImportSVG();
    EXPECT_EQ(imp->svgs[0]->settings, mine);
    // Building a shape writes the colour of its settings into the material, so the black given
    // above has become yellow.
    EXPECT_EQ(mine->mat->getColor("_ColorOne"), Color(1, 1, 0, 1));
    // This reference tests false once its object is destroyed, which is how the steps below tell a
    // pending removal from a finished one.
    Ref<MySvg> first = imp->svgs[0];

    imp->ImportSVG();
    EXPECT_EQ(imp->svgs.size(), 2u);
    EXPECT_EQ(imp->settings.size(), 2u);
    EXPECT_TRUE(first) << "old shapes go at the end of the frame";
    // The second import has already replaced the list entries, but the old objects stay in the
    // world until this flush. Counting children before it would include them.
    world.flushDestroyed();
    EXPECT_FALSE(first);
    EXPECT_EQ(imp->gameObject().childCount(), 3u) << "the store and the two new shapes";

    // The lists are emptied at once, without waiting for a flush.
    imp->DeleteChildren();
    EXPECT_TRUE(imp->svgs.empty());
    EXPECT_TRUE(imp->roots.empty());
}

TEST_F(MySvgImporterTest, EmptyOrMissingStoreBuildsNothing) {
    // First a store that exists but holds no records, then no store at all; the import has to
    // return quietly from both.
    MySvgImporter* imp = importer({});
    imp->ImportSVG();
    EXPECT_TRUE(imp->svgs.empty());
    imp->svgTest = nullptr;
    imp->ImportSVG();
    EXPECT_TRUE(imp->svgs.empty());
}

TEST(ColorSimilar, SumsRgbDifferencesInclusiveAndIgnoresAlpha) {
    struct Case {
        Color a, b;
        bool similar;
    };
    // In the third case the signed differences cancel to 0, while their absolute values add up to
    // 0.2. The fourth starts from black so that the sum is exactly the 0.08f passed as the limit,
    // with no rounding in between.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 1}, {0.53f, 0.52f, 0.52f, 1}, true},   // 0.07
        {{0.5f, 0.5f, 0.5f, 1}, {0.55f, 0.53f, 0.52f, 1}, false},  // 0.10
        {{0.5f, 0.5f, 0.5f, 1}, {0.4f, 0.6f, 0.5f, 1}, false},  // differences of both signs add up
        {{0, 0, 0, 1}, {0.08f, 0, 0, 1}, true},                 // the bound itself
        {{0.2f, 0.3f, 0.4f, 1}, {0.2f, 0.3f, 0.4f, 0}, true},   // alpha
    };
    for (const auto& c : cases)
        EXPECT_EQ(MySvgImporter::ColorSimilar(c.a, c.b, 0.08f), c.similar)
            << c.b.r << " " << c.b.g << " " << c.b.b << " " << c.b.a;
}

TEST_F(MySvgImporterTest, GroupsKeepTheirFirstColour) {
    // B is near A, C is near B but not near A.
    MySvgImporter* imp = importer({record("A", ladder(2), {0.5f, 0.5f, 0.5f, 1}),
                                   record("B", ladder(2), {0.56f, 0.5f, 0.5f, 0.2f}),
                                   record("C", ladder(2), {0.62f, 0.5f, 0.5f, 1}),
                                   record("D", ladder(2), {0.5f, 0.52f, 0.5f, 1})});
    imp->ImportSVG();
    // Shapes are compared with the colour that opened the group, not with the latest member. B is
    // 0.06 from A and joins. C is 0.06 from B but 0.12 from A, so it opens a second group. D is
    // 0.02 from A and goes back to the first.
    EXPECT_EQ(groupsOf(*imp), (std::vector<std::vector<int>>{{0, 1, 3}, {2}}));
    EXPECT_EQ(imp->matIntListPair[0].color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(imp->matIntListPair[0].mat, nullptr) << "no old grouping, no materials";
}

TEST_F(MySvgImporterTest, RegroupingKeepsMaterialsByPosition) {
    std::vector<SVGTest::Data> records;
    // Red rises by 0.2 per record, too far apart for any two to share a group, so five records
    // make five groups.
    for (int i = 0; i < 5; ++i)
        records.push_back(record("s", ladder(2), {0.2f * static_cast<float>(i), 0, 0, 1}));
    MySvgImporter* imp = importer(records);
    std::vector<std::shared_ptr<Material>> old = {material({}), material({}), material({})};
    // The old groups all list shape 0; the import must replace these lists and carry over only the
    // materials.
    for (auto& m : old) imp->matIntListPair.push_back({m, {0}, {}});
    imp->ImportSVG();
    ASSERT_EQ(imp->matIntListPair.size(), 5u);
    // New group j takes the material of old group j. Past the end of the old list the last
    // material is repeated, so groups 2, 3 and 4 share one.
    const std::shared_ptr<Material> expected[] = {old[0], old[1], old[2], old[2], old[2]};
    for (size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(imp->matIntListPair[j].mat, expected[j]) << "group " << j;
        EXPECT_EQ(imp->matIntListPair[j].intList, std::vector<int32_t>{static_cast<int32_t>(j)});
    }

    // Saving hands each group's material to its shapes, with the material's colour.
    old[2]->setColor("_ColorOne", {0.1f, 0.2f, 0.3f, 1});
    imp->SaveMaterials();
    // Shape 4 is alone in group 4, which uses the repeated last material. Colour flows from
    // material to settings here, the reverse of an import.
    EXPECT_EQ(imp->settings[4]->mat, old[2]);
    EXPECT_EQ(imp->settings[4]->colorOne, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FALSE(imp->settings[4]->isGradient);

    // A group naming a shape with no settings entry is skipped, not a crash.
    imp->matIntListPair[0].intList.push_back(99);
    imp->SaveMaterials();
    EXPECT_EQ(imp->settings.size(), 5u);
}

TEST_F(MySvgImporterTest, ChangePosVisitsTheCornersThenTheOrigin) {
    Screen::setSize(540, 960);
    GameObject* camObj = world.createObject("Main Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    cam->orthographicSize = 5;
    // The orthographic size is half the view height. At 540 x 960 the aspect is 0.5625, so w is
    // 2.8125.
    const float h = 5, w = 5 * cam->aspect();
    MySvgImporter* imp = importer({});
    const Vec3 expected[] = {{-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}, {0, 0, 0}, {-w, h, 0}};
    // The counter holds the number of the next stop and wraps to 0 after the fourth corner. The
    // fifth use therefore goes to the origin and the sixth starts again at the top left.
    const int counters[] = {1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 6; ++i) {
        imp->ChangePos();
        Vec3 p = imp->gameObject().position();
        EXPECT_NEAR(p.x, expected[i].x, 1e-4f) << "use " << i + 1;
        EXPECT_NEAR(p.y, expected[i].y, 1e-4f) << "use " << i + 1;
        EXPECT_EQ(imp->pos, counters[i]);
    }
    // Saving appends the current position, which after six uses is the top left corner.
    imp->SavePosition();
    ASSERT_EQ(imp->ObjectPositions.size(), 1u);
    EXPECT_NEAR(imp->ObjectPositions[0].x, -w, 1e-4f);
}

TEST_F(MySvgImporterTest, FlipAlternatesAfterSettingUpright) {
    MySvgImporter* imp = importer({});
    const float ys[] = {1, -1, 1, -1, 1, -1};
    // This counter wraps from 4 to 1, not to 0, so 0 occurs only before the first use. Odd values
    // go with upright and even ones with upside down, which keeps the alternation intact across
    // the wrap.
    const int counters[] = {1, 2, 3, 4, 1, 2};
    for (int i = 0; i < 6; ++i) {
        imp->Flip();
        EXPECT_EQ(imp->gameObject().localScale(), Vec3(1, ys[i], 1)) << "use " << i + 1;
        EXPECT_EQ(imp->flip, counters[i]);
    }
}

}  // namespace
