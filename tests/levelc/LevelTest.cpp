#include <gtest/gtest.h>

#include <cmath>

#include "Level.h"
#include "Preview.h"
#include "Tessellator.h"
#include "shapes/LevelLimits.h"

namespace levelc {
namespace {

const std::string kFixtures = std::string(BRISKO_SOURCE_DIR) + "/tests/levelc/fixtures/";

// A template with one record per colour, in order.
Json levelWithColors(const std::vector<Color>& colors) {
    // The records differ only in name and colour; each is the same unit square as a four-vertex
    // strip under an identity transform, so geometry cannot influence the grouping.
    Json dt = Json::array();
    for (size_t i = 0; i < colors.size(); ++i)
        dt.push_back(Json{{"name", "s" + std::to_string(i)},
                          {"centerOffset", {0, 0}},
                          {"Vertices", {0, 0, 0, 1, 1, 0, 1, 1}},
                          {"Indices", Json::array()},
                          {"Color", colorToJson(colors[i])},
                          {"worldTransform", {1, 0, 0, 1, 0, 0}}});
    // The importer refers to the child object "Store", whose SVGTest component holds the records.
    // `pos` and `flip` start at 0, the state before their first use.
    Json imp{{"type", "MySvgImporter"},
             {"pos", 0},
             {"flip", 0},
             {"svgTest", {{"ref", "Store"}, {"component", "SVGTest"}}},
             {"scaler", 6},
             {"matIntListPair", Json::array()},
             {"settings", Json::array()}};
    Json root{{"name", "L"},
              {"components", Json::array({imp})},
              {"children",
               Json::array({Json{
                   {"name", "Store"},
                   {"components", Json::array({Json{{"type", "SVGTest"}, {"dtArr", dt}}})}}})}};
    return Json{{"assets", Json::object()}, {"root", root}};
}

// Returns the record indices of each group, in group order.
std::vector<std::vector<int>> groupsOf(const Json& level) {
    std::vector<std::vector<int>> out;
    for (const Json& g : importerOf(level)["matIntListPair"])
        out.push_back(g["intList"].get<std::vector<int>>());
    return out;
}

TEST(ColorSimilar, BoundIsInclusiveAndIgnoresAlpha) {
    EXPECT_TRUE(colorSimilar({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}, 0));
    // 0.25 is exact in binary, so this difference equals the bound and passes. In the next line
    // two channels add up to 0.5, although each alone would be within it.
    EXPECT_TRUE(colorSimilar({0, 0, 0, 1}, {0.25f, 0, 0, 1}, 0.25f));
    EXPECT_FALSE(colorSimilar({0, 0, 0, 1}, {0.25f, 0.25f, 0, 1}, 0.25f));
}

TEST(Grouping, SumOfDifferencesDecides) {
    // The differences are 0.03 + 0.02 + 0.02, and the alpha gap of 0.8 does not count. In the
    // second pair 0.05 + 0.03 + 0.02 is too much, so each colour gets its own group.
    Json near = levelWithColors({{0.5f, 0.5f, 0.5f, 1}, {0.53f, 0.52f, 0.52f, 0.2f}});  // 0.07
    groupByColor(near);
    EXPECT_EQ(groupsOf(near), (std::vector<std::vector<int>>{{0, 1}}));
    Json far = levelWithColors({{0.5f, 0.5f, 0.5f, 1}, {0.55f, 0.53f, 0.52f, 1}});  // 0.10
    groupByColor(far);
    EXPECT_EQ(groupsOf(far), (std::vector<std::vector<int>>{{0}, {1}}));
}

TEST(Grouping, GroupsKeepTheirFirstColour) {
    // B is near A, C near B but not near A.
    Json level =
        levelWithColors({{0.2f, 0.2f, 0.2f, 1}, {0.26f, 0.2f, 0.2f, 1}, {0.32f, 0.2f, 0.2f, 1}});
    // The second colour is 0.06 from the first and joins it. The third is also 0.06 from the
    // second but 0.12 from the group's first colour, which is the one compared, so it opens a new
    // group. Comparing with the latest member would chain all three together.
    groupByColor(level);
    EXPECT_EQ(groupsOf(level), (std::vector<std::vector<int>>{{0, 1}, {2}}));
    EXPECT_NEAR(importerOf(level)["matIntListPair"][0]["color"][0].get<float>(), 0.2f, 1e-6);
    for (const Json& g : importerOf(level)["matIntListPair"]) EXPECT_TRUE(g["mat"].is_null());
}

TEST(Grouping, MaterialsCarryOverByPosition) {
    // Neighbouring colours are 0.2 apart, so the five records make five groups, two more than the
    // three old entries written below.
    Json level = levelWithColors(
        {{0, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.4f, 0, 0, 1}, {0.6f, 0, 0, 1}, {0.8f, 0, 0, 1}});
    Json& imp = importerOf(level);
    for (int j = 0; j < 3; ++j)
        imp["matIntListPair"].push_back(Json{{"mat", {{"asset", "old" + std::to_string(j)}}},
                                             {"intList", {j}},
                                             {"color", {0, 0, 0, 1}}});
    groupByColor(level);
    const Json& groups = importerOf(level)["matIntListPair"];
    ASSERT_EQ(groups.size(), 5u);
    // Groups 0 to 2 take the material at their own index; groups 3 and 4 lie past the old list and
    // take its last material.
    const char* want[] = {"old0", "old1", "old2", "old2", "old2"};
    for (size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(groups[j]["mat"]["asset"], want[j]) << j;
        EXPECT_EQ(groups[j]["intList"], Json::array({static_cast<int>(j)}));
    }
}

TEST(SaveMaterials, CopiesGroupMaterialsAndTheirColours) {
    // The third colour is only 0.02 from the first, so records 0 and 2 form group 0 and record 1
    // forms group 1.
    Json level = levelWithColors({{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0.02f, 0, 1}});
    level["assets"]["red"] =
        Json{{"kind", "Material"}, {"colors", {{"_ColorOne", {0.9, 0.1, 0.1, 1}}}}};
    groupByColor(level);
    // Grouping must come first, since it creates the entry that receives the material here. Group
    // 1 keeps its null material.
    importerOf(level)["matIntListPair"][0]["mat"] = Json{{"asset", "red"}};
    saveMaterials(level);
    // The settings list has one entry per record, not per group, so "red" appears for both records
    // 0 and 2. colorOne is read from the material asset, 0.9, 0.1, 0.1, and not from the record's
    // own 1, 0, 0; a null material gives four zeros.
    const Json& s = importerOf(level)["settings"];
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["mat"]["asset"], "red");
    EXPECT_EQ(s[2]["mat"]["asset"], "red");
    EXPECT_EQ(s[0]["colorOne"], Json::array({0.9, 0.1, 0.1, 1}));
    EXPECT_TRUE(s[1]["mat"].is_null());
    EXPECT_EQ(s[1]["colorOne"], Json::array({0, 0, 0, 0}));
    EXPECT_FALSE(s[0]["isGradient"].get<bool>());
}

TEST(ChangePos, VisitsTheCornersThenTheOrigin) {
    Json level = levelWithColors({{1, 0, 0, 1}});
    // The corners lie at x = ±h * a = ±2.5 and y = ±h = ±5.
    const double h = 5, a = 0.5;
    const std::vector<std::vector<double>> want = {{-2.5, 5, 0},  {2.5, 5, 0}, {2.5, -5, 0},
                                                   {-2.5, -5, 0}, {0, 0, 0},   {-2.5, 5, 0}};
    // The stored index is already the next one to use: the first call starts from 0, goes to the
    // first corner and leaves 1. The fifth call reaches the origin and wraps to 0, so the sixth
    // repeats the first corner.
    const int pos[] = {1, 2, 3, 4, 0, 1};
    for (size_t i = 0; i < want.size(); ++i) {
        changePos(level, h, a);
        EXPECT_EQ(level["root"]["position"].get<std::vector<double>>(), want[i]) << "use " << i + 1;
        EXPECT_EQ(importerOf(level)["pos"], pos[i]);
    }
}

TEST(Flip, FirstUseIsUprightThenToggles) {
    Json level = levelWithColors({{1, 0, 0, 1}});
    // The counter wraps from 4 to 1 and does not return to 0, which marks a level that was never
    // flipped. Odd values are upright, even ones mirrored in y.
    const int flips[] = {1, 2, 3, 4, 1, 2};
    const double ys[] = {1, -1, 1, -1, 1, -1};
    for (int i = 0; i < 6; ++i) {
        flipPicture(level);
        EXPECT_EQ(importerOf(level)["flip"], flips[i]);
        EXPECT_EQ(level["root"]["scale"].get<std::vector<double>>(),
                  (std::vector<double>{1, ys[i], 1}));
    }
}

TEST(SavePosition, ReplacesTheSavedPositions) {
    Json level = levelWithColors({{1, 0, 0, 1}});
    importerOf(level)["ObjectPositions"] = Json::array({{1, 2, 3}, {4, 5, 6}});
    // Moves the level from its first state to (-2.5, 5, 0), the single position that must replace
    // both saved ones.
    changePos(level, 5, 0.5);
    savePosition(level);
    EXPECT_EQ(importerOf(level)["ObjectPositions"], Json::array({Json::array({-2.5, 5, 0})}));
}

// `count` thin strips across a 1000-unit picture, each in its own colour; at the
// usual cell sizes every strip makes tens of pieces.
Artwork thinStrips(int count) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">";
    // Red counts to 255 and green then steps by 40, so no two strips share a colour: strip 300 is
    // rgb(44, 40, 9). With 1000 strips they start one unit apart, and the height of 0.4 still
    // leaves a gap between them.
    for (int i = 0; i < count; ++i)
        svg += "<rect x=\"0\" y=\"" + std::to_string(i * 1000 / count) +
               "\" width=\"1000\" height=\"0.4\" fill=\"rgb(" + std::to_string(i % 256) + "," +
               std::to_string(i / 256 * 40) + ",9)\"/>";
    return readSvg(svg + "</svg>", "thin.svg");
}

TEST(Compile, PictureIsCentredSizedAndGrouped) {
    const Artwork art = readSvgFile(kFixtures + "picture.svg");
    CompileOptions opt;
    opt.name = "Level7";
    CompileStats stats;
    const Json level = compileLevel(art, opt, &stats);
    const Json& imp = importerOf(level);
    EXPECT_EQ(level["root"]["name"], "Level7");
    EXPECT_EQ(stats.pieces, countPieces(level));
    EXPECT_GE(stats.pieces, 300);
    EXPECT_LE(stats.pieces, 3000);
    EXPECT_GE(stats.cellWorld, 0.08);
    EXPECT_LE(stats.cellWorld, 0.3);

    // In the game's placement the picture's box is centred on the level's position,
    // 85 % of the playfield wide or as high as tall pictures may be (this one is a
    // little taller than wide), and its top stays under the in-game bar: the picture
    // is lowered from y 1.3 as far as that needs.
    Box box;
    for (const PieceTriangle& t : pieceTriangles(level)) {
        box.add(t.a);
        box.add(t.b);
        box.add(t.c);
    }
    EXPECT_NEAR(box.center().x, 0, 0.01);
    EXPECT_NEAR(box.center().y, 0, 0.01);
    EXPECT_LE(box.width(), 0.85 * 6.4 + 0.02);
    EXPECT_NEAR(box.height(), opt.maxHeightWorld, 0.02);
    const double y = imp["ObjectPositions"][0][1].get<double>();
    EXPECT_NEAR(y + box.height() / 2, opt.topWorld, 0.01);

    // A wide picture keeps its place at 1.3, under the bar already.
    CompileOptions plain;
    const Json wide = compileLevel(
        readSvg("<svg><rect width='100' height='40' fill='red'/></svg>", "wide.svg"), plain);
    EXPECT_EQ(importerOf(wide)["ObjectPositions"], Json::array({Json::array({0, 1.3, 0})}));

    // Two reds within 0.08 share a group; every group has its own material with its colour.
    const Json& groups = imp["matIntListPair"];
    EXPECT_EQ(groups.size(), 3u);
    for (const Json& g : groups) {
        const std::string id = g["mat"]["asset"];
        EXPECT_EQ(level["assets"][id]["colors"]["_ColorOne"], g["color"]);
    }
    const Json& settings = imp["settings"];
    EXPECT_EQ(settings.size(), recordsOf(level).size());

    // Every record's even pieces are real cells.
    for (const Json& r : recordsOf(level)) {
        Strip s;
        for (size_t k = 0; k + 1 < r["Vertices"].size(); k += 2)
            s.push_back({r["Vertices"][k].get<double>(), r["Vertices"][k + 1].get<double>()});
        ASSERT_GE(s.size(), 4u);
        for (size_t k = 0; k + 3 < s.size(); k += 2)
            EXPECT_GT(pieceArea2(s, k), 0) << r["name"] << " piece " << k;
    }
}

TEST(Compile, CellSizeOptionControlsPieceCount) {
    const Artwork art = readSvgFile(kFixtures + "picture.svg");
    CompileOptions fine, coarse;
    fine.cellWorld = 0.15;
    coarse.cellWorld = 0.3;
    CompileStats a, b;
    compileLevel(art, fine, &a);
    compileLevel(art, coarse, &b);
    EXPECT_GT(a.pieces, 3 * b.pieces - b.pieces / 4);  // about four times as many cells
}

// The budget is enforced by coarsening: 200 strips would make 7,000 pieces at the
// usual coarsest cell; 1,000 strips cannot be brought under 3,000 at all.
TEST(Compile, PieceBudgetCoarsensAndRefuses) {
    CompileStats stats;
    compileLevel(thinStrips(200), CompileOptions{}, &stats);
    EXPECT_LE(stats.pieces, 3000);
    EXPECT_GT(stats.cellWorld, 0.3);

    auto refusal = [](const Artwork& art, const CompileOptions& opt) -> std::string {
        try {
            compileLevel(art, opt);
        } catch (const LevelError& e) {
            return e.what();
        }
        return "";
    };
    const std::string busy = refusal(thinStrips(1000), CompileOptions{});
    EXPECT_NE(busy.find("above the budget of 3000"), std::string::npos) << busy;

    CompileOptions fixed;
    fixed.cellWorld = 0.15;
    const std::string withCell = refusal(thinStrips(200), fixed);
    EXPECT_NE(withCell.find("(--cell)"), std::string::npos) << withCell;

    // No budget reaches past what the game's loader accepts.
    CompileOptions wide;
    wide.maxPieces = LevelLimits::kMaxPieces + 1;
    EXPECT_NE(refusal(thinStrips(10), wide).find("3000 pieces a level may have"),
              std::string::npos);

    // One thin strip stays below 300 pieces even at the finest cells.
    CompileStats few;
    compileLevel(thinStrips(1), CompileOptions{}, &few);
    ASSERT_FALSE(few.warnings.empty());
    EXPECT_NE(few.warnings.back().find("below the budget's minimum"), std::string::npos);
}

// One stray point far outside the drawing is dropped with a warning: the picture
// keeps its size instead of shrinking to a dot around the stray point.
TEST(Compile, StrayPointsAreDroppedWithAWarning) {
    const Artwork art = readSvgFile(kFixtures + "stray_point.svg");
    CompileStats stats;
    compileLevel(art, CompileOptions{}, &stats);
    ASSERT_EQ(stats.warnings.size(), 1u);
    EXPECT_NE(stats.warnings[0].find("spike: 1 point far outside the picture (such as 100000, 40)"),
              std::string::npos)
        << stats.warnings[0];
    EXPECT_NEAR(stats.scaler, CompileOptions{}.maxHeightWorld, 1e-9)
        << "a 100-unit square picture as high as pictures may be";
    EXPECT_GE(stats.pieces, 300);

    // A region wholly out there goes; what is drawn stays as it was.
    Artwork lone = art;
    lone.regions.pop_back();
    Region far;
    far.name = "faraway";
    far.contours = {{{1e5, 1e5}, {1e5 + 10, 1e5}, {1e5, 1e5 + 10}}};
    lone.regions.push_back(far);
    std::vector<std::string> warnings;
    const Artwork kept = withoutStrayPoints(lone, warnings);
    EXPECT_EQ(kept.regions.size(), lone.regions.size() - 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("faraway:"), std::string::npos);
    EXPECT_NE(warnings[0].find("nothing of the shape is left"), std::string::npos);
}

TEST(Compile, PiecesOutsideThePlayfieldOrOutOfRangeAreRefused) {
    const Artwork art = readSvgFile(kFixtures + "picture.svg");
    CompileOptions high;
    // A centre at 3.5 leaves only 1.3 units up to the playfield's top edge at 4.8, less than the
    // picture needs above its centre.
    high.centerY = 3.5;
    // The exception is caught by hand because its text is checked too; FAIL covers the case where
    // nothing is thrown.
    try {
        compileLevel(art, high);
        FAIL() << "expected LevelError";
    } catch (const LevelError& e) {
        EXPECT_NE(std::string(e.what()).find("outside the playfield x -3.2..3.2, y -4..4.8"),
                  std::string::npos)
            << e.what();
    }
    Artwork huge = art;
    // All points are scaled alike, so the picture keeps its shape and only the size of its
    // coordinates changes.
    for (Region& r : huge.regions)
        for (Contour& c : r.contours)
            for (Vec2& p : c) p = p * 1e6;
    EXPECT_THROW(compileLevel(huge, CompileOptions{}), LevelError)
        << "coordinates the game would refuse";
}

TEST(Compile, EmptyArtworkIsAnError) {
    // Reading happens inside the checked statement as well, so a LevelError from either the reader
    // or the compiler satisfies it.
    EXPECT_THROW(compileLevel(readSvg("<svg/>", "e.svg"), CompileOptions{}), LevelError);
}

// The game gives a one-record picture a closing piece; the count says so, as
// the game's loader counts.
TEST(LevelFile, OneRecordCountsItsClosingPiece) {
    EXPECT_EQ(countPieces(levelWithColors({{1, 0, 0, 1}})), 2);
    EXPECT_EQ(countPieces(levelWithColors({{1, 0, 0, 1}, {0, 1, 0, 1}})), 2);
}

TEST(LevelFile, MissingImporterIsAnError) {
    // The root has no components at all; the lookup must report that as a LevelError and not as an
    // error of the JSON library.
    Json level{{"root", {{"name", "x"}}}};
    EXPECT_THROW(groupByColor(level), LevelError);
}

}  // namespace
}  // namespace levelc
