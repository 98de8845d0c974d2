/*
 * Turns small SVG shapes into regions, cuts them into strips of four-cornered pieces and checks
 * the result by sampling points. The central question is whether the pieces cover a point exactly
 * when the fill contains it, with some slack near outlines. Single regions go through
 * tessellateRegion; stacks of shapes go through tessellatePicture, whose result is indexed like
 * the regions passed in. Further tests look at the strips themselves: their length, the area of
 * their cells, and whether small details survive.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "Tessellator.h"

namespace levelc {
namespace {

// For bodies that hold exactly one shape. With none, at(0) throws and the test fails instead of
// reading past the end.
Region regionOf(const std::string& body) {
    const Artwork art = readSvg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 40\">" + body + "</svg>",
        "shape.svg");
    EXPECT_EQ(art.regions.size(), 1u);
    return art.regions.at(0);
}

// Linear search over all pieces. Piece k uses points k to k + 3 and k moves by one, so the pieces
// between two cells count as well. Writing k + 3 < size keeps strips of fewer than four points
// from wrapping the unsigned subtraction.
bool covered(const std::vector<Strip>& strips, Vec2 p) {
    for (const Strip& s : strips)
        for (size_t k = 0; k + 3 < s.size(); ++k)
            if (pieceContains(s, k, p)) return true;
    return false;
}

// Distance from p to the region's outline.
double outlineDistance(const Region& r, Vec2 p) {
    double best = INFINITY;
    for (const Contour& c : r.contours)
        for (size_t i = 0; i < c.size(); ++i) {
            // The modulo joins the last point to the first, because contours do not repeat their
            // starting point.
            const Vec2 a = c[i], b = c[(i + 1) % c.size()], ab = b - a;
            // The position of p's projection along the edge, 0 at a and 1 at b. Clamping makes
            // points beyond an end measure to that end and not to the endless line.
            const double t = std::clamp(
                ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
            best = std::min(best, std::hypot(p.x - (a.x + ab.x * t), p.y - (a.y + ab.y * t)));
        }
    return best;
}

// One shape for the coverage sweep, with the cell size to cut it at. The name also becomes part of
// the test's name, so it may hold only letters, digits and underscores.
struct CoverCase {
    const char* name;
    const char* svg;
    double cell;
    double extraMargin = 0;  // corners where the outline crosses itself may lose wider slivers
};

// What ctest and failure messages show for a case.
void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class Coverage : public ::testing::TestWithParam<CoverCase> {};

// Every point of the fill lies in a piece and no point outside does, except
// within a thin seam along the outline (where straight cell sides meet a curve).
TEST_P(Coverage, PiecesTileTheFill) {
    const Region region = regionOf(GetParam().svg);
    const double cell = GetParam().cell;
    const std::vector<Strip> strips = tessellateRegion(region, cell);
    ASSERT_FALSE(strips.empty());
    // The width within which fill and pieces may disagree grows with the cell: 0.22 for cell 1,
    // 0.62 for cell 3, and 0.52 for the star with its extra 0.3.
    const double seam = 0.2 * cell + 0.02 + GetParam().extraMargin;
    int inside = 0, misses = 0, overdraw = 0, seamErrors = 0;
    double worst = 0;
    const Box b = region.bounds();
    // The sweep starts one unit outside the bounds so that pieces sticking out are seen. The
    // uneven steps keep the samples from falling on the same spot of each cell.
    for (double y = b.minY - 1; y <= b.maxY + 1; y += 0.173)
        for (double x = b.minX - 1; x <= b.maxX + 1; x += 0.191) {
            const Vec2 p{x, y};
            const bool in = regionContains(region, p);
            const bool hit = covered(strips, p);
            inside += in;
            // Agreement ends the work here, so the costlier outline distance is computed just for
            // the points that disagree.
            if (in == hit) continue;
            const double d = outlineDistance(region, p);
            // Taken before the seam test, so the reported distance covers tolerated points too.
            worst = std::max(worst, d);
            if (d <= seam) {
                ++seamErrors;
            } else if (in) {
                ++misses;
            } else {
                ++overdraw;
            }
        }
    // Guards against a sweep that passes because it hardly met the fill.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(misses, 0) << GetParam().name << ": worst distance from the outline " << worst;
    EXPECT_EQ(overdraw, 0) << GetParam().name << ": worst distance from the outline " << worst;
    // The seam is thin: only a small share of the fill is affected.
    EXPECT_LT(seamErrors, inside / 25 + 5) << GetParam().name;
}

// The three hole shapes share their outlines and differ in rule and direction. Drawn the same way
// round, the inner square has winding 2 and is filled under non-zero; reversed, the windings
// cancel to 0 and it stays open. Even-odd leaves it open in either direction.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Coverage,
    ::testing::Values(
        CoverCase{"Square", "<rect x='2' y='2' width='20' height='20'/>", 1.0},
        CoverCase{"Circle", "<circle cx='20' cy='20' r='15'/>", 1.0},
        CoverCase{"CircleCoarse", "<circle cx='20' cy='20' r='15'/>", 3.0},
        CoverCase{"RotatedEllipse",
                  "<ellipse cx='20' cy='20' rx='16' ry='6' transform='rotate(30 20 20)'/>", 1.0},
        CoverCase{"UShape", "<path d='M2 2h6v20h10V2h6v26H2z'/>", 1.0},
        CoverCase{"Ring", "<path d='M20 4a16 16 0 1 0 0.001 0zM20 10a10 10 0 1 1-0.001 0z'/>", 1.0},
        CoverCase{"HoleEvenOdd", "<path fill-rule='evenodd' d='M2 2h30v30H2zM10 10h14v14H10z'/>",
                  1.0},
        CoverCase{"HoleNonZeroSameDirection", "<path d='M2 2h30v30H2zM10 10h14v14H10z'/>", 1.0},
        CoverCase{"HoleNonZeroReversed", "<path d='M2 2h30v30H2zM10 10v14h14V10z'/>", 1.0},
        CoverCase{"StarNonZero", "<polygon points='20,2 31,36 2,14 38,14 9,36'/>", 1.0, 0.3},
        CoverCase{"StarEvenOdd",
                  "<polygon fill-rule='evenodd' points='20,2 31,36 2,14 38,14 9,36'/>", 1.0},
        CoverCase{"Crescent", "<path d='M20 4A16 16 0 0 0 20 36A20 20 0 0 1 20 4z'/>", 1.0},
        CoverCase{"Comb", "<path d='M2 2h36v6h-4v20h-4V8h-4v20h-4V8h-4v20h-4V8h-4v20H6V8H2z'/>",
                  1.0},
        CoverCase{"ThinDiagonal", "<polygon points='2,2 4,2 38,36 36,36'/>", 1.0}),
    [](const ::testing::TestParamInfo<CoverCase>& param) { return param.param.name; });

TEST(FillRule, EvenOddLeavesTheHoleEmpty) {
    const Region r = regionOf("<path fill-rule='evenodd' d='M0 0h30v30H0zM10 10h10v10H10z'/>");
    const auto strips = tessellateRegion(r, 1.0);
    // The point (15, 15) lies inside both squares. Two crossings are even, so it is outside here,
    // while the non-zero region below has winding 2 there and is filled.
    EXPECT_FALSE(covered(strips, {15, 15}));
    EXPECT_TRUE(covered(strips, {5, 5}));
    const Region nz = regionOf("<path d='M0 0h30v30H0zM10 10h10v10H10z'/>");
    EXPECT_TRUE(covered(tessellateRegion(nz, 1.0), {15, 15}));
}

TEST(Strips, EvenPiecesAreRealCells) {
    for (const char* svg :
         {"<circle cx='20' cy='20' r='15'/>", "<path d='M2 2h6v20h10V2h6v26H2z'/>",
          "<path d='M20 4A16 16 0 0 0 20 36A20 20 0 0 1 20 4z'/>",
          "<polygon points='20,2 31,36 2,14 38,14 9,36'/>",
          "<path fill-rule='evenodd' d='M2 2h30v30H2zM10 10h14v14H10z'/>"}) {
        const auto strips = tessellateRegion(regionOf(svg), 1.0);
        for (const Strip& s : strips) {
            ASSERT_GE(s.size(), 4u);
            // Two points make a rung, so a step of two goes from one rung to the next and visits
            // the cells. The pieces at odd k, which straddle a rung, are left out.
            for (size_t k = 0; k + 3 < s.size(); k += 2)
                EXPECT_GT(pieceArea2(s, k), 1e-6) << svg << " piece " << k;
        }
    }
}

TEST(Strips, CellsAreRoughlySquare) {
    const auto strips = tessellateRegion(regionOf("<rect width='20' height='10'/>"), 1.0);
    ASSERT_EQ(strips.size(), 1u);
    // 10 bands of 20 cells: each band's 21 rungs, one fan rung per turn.
    EXPECT_EQ(strips[0].size(), 2u * (10 * 21 + 9));
    // The area is doubled, so a full 1 by 1 cell measures 2; the tiny addition absorbs rounding.
    for (size_t k = 0; k + 3 < strips[0].size(); k += 2)
        EXPECT_LE(pieceArea2(strips[0], k), 2 * 1.0 + 1e-9);
}

TEST(Strips, TinyRegionStillGetsAPiece) {
    // The rect is a fifth of a cell wide and a tenth high, so a grid at cell size alone could miss
    // it. The sampled point is its centre.
    const auto strips =
        tessellateRegion(regionOf("<rect x='3' y='3' width='0.2' height='0.1'/>"), 1.0);
    int pieces = 0;
    for (const Strip& s : strips) pieces += piecesOf(s);
    EXPECT_GE(pieces, 1);
    EXPECT_TRUE(covered(strips, {3.1, 3.05}));
}

TEST(Strips, SeparateDetailsGetTheirOwnBands) {
    // A thin bar far from a big square inside the same path is not lost between
    // the square's band lines.
    const Region r = regionOf("<path d='M0 0h20v20H0zM25 3.1h10v0.3H25z'/>");
    // The bar runs from y = 3.1 to 3.4. With cells of 2, lines counted from the square's top would
    // fall at 2 and 4 and pass it on both sides.
    EXPECT_TRUE(covered(tessellateRegion(r, 2.0), {30, 3.25}));
}

}  // namespace
}  // namespace levelc

namespace levelc {
namespace {

// Keeps the shapes in document order, which is also paint order: a later region lies on top of an
// earlier one.
std::vector<Region> regionsOf(const std::string& body) {
    return readSvg(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 40\">" + body + "</svg>",
               "picture.svg")
        .regions;
}

TEST(Picture, LaterOpaqueShapesHideEarlierOnes) {
    const auto regions = regionsOf(
        "<rect fill='red' width='30' height='30'/><rect fill='blue' x='10' y='10' width='10' "
        "height='10'/>");
    const auto strips = tessellatePicture(regions, 1.0);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_FALSE(covered(strips[0], {15, 15}));  // red has nothing under the middle of blue
    EXPECT_TRUE(covered(strips[0], {5, 15}));
    EXPECT_TRUE(covered(strips[1], {15, 15}));
    // Red still reaches a little under blue's edge, so no seam opens between them.
    EXPECT_TRUE(covered(strips[0], {10.1, 15}));
}

TEST(Picture, TranslucentShapesHideNothing) {
    const auto regions = regionsOf(
        "<rect fill='red' width='30' height='30'/><rect fill='blue' fill-opacity='0.5' x='10' "
        "y='10' width='10' height='10'/>");
    // Red must remain under the middle of blue, since it shows through an alpha of 0.5.
    EXPECT_TRUE(covered(tessellatePicture(regions, 1.0)[0], {15, 15}));
}

TEST(Picture, WhollyHiddenShapeGetsNoPieces) {
    const auto regions = regionsOf(
        "<rect fill='red' x='12' y='12' width='6' height='6'/><rect fill='blue' x='10' y='10' "
        "width='10' height='10'/>");
    const auto strips = tessellatePicture(regions, 1.0);
    // The hidden shape keeps an empty entry, so positions in the result still match positions in
    // the regions.
    EXPECT_TRUE(strips[0].empty());
    EXPECT_FALSE(strips[1].empty());
}

TEST(Picture, SmallDetailsHideNothingAndAreKept) {
    const auto regions = regionsOf(
        "<rect fill='red' width='30' height='30'/><circle fill='blue' cx='15' cy='15' r='0.3'/>");
    // A circle of radius 0.3 is smaller than one cell. It leaves red whole beneath it and still
    // gets pieces of its own.
    const auto strips = tessellatePicture(regions, 1.0);
    EXPECT_TRUE(covered(strips[0], {15, 15}));
    EXPECT_TRUE(covered(strips[1], {15, 15}));
}

// What the game shows at a point is the colour of the last piece drawn over it:
// away from the outlines that is the topmost shape containing the point.
TEST(Picture, TopmostShapeShowsEverywhere) {
    const Artwork art =
        readSvgFile(std::string(BRISKO_SOURCE_DIR) + "/tests/levelc/fixtures/picture.svg");
    const double cell = 0.8;
    const auto strips = tessellatePicture(art.regions, cell);
    int checked = 0, wrong = 0;
    const Box b = art.bounds();
    for (double y = b.minY; y <= b.maxY; y += 0.37)
        for (double x = b.minX; x <= b.maxX; x += 0.41) {
            const Vec2 p{x, y};
            // -1 stands for no shape, so points over bare background are compared as well: there
            // both must stay -1.
            int top = -1, shown = -1;
            bool nearOutline = false;
            // Regions run from bottom to top, so the last assignment wins and leaves the uppermost
            // shape in top and the last drawn one in shown.
            for (size_t r = 0; r < art.regions.size(); ++r) {
                if (regionContains(art.regions[r], p)) top = static_cast<int>(r);
                // Outlines hidden under other shapes count too. The margin is 0.2 * 0.8 + 0.05 =
                // 0.21.
                if (outlineDistance(art.regions[r], p) < 0.2 * cell + 0.05) nearOutline = true;
                if (covered(strips[r], p)) shown = static_cast<int>(r);
            }
            if (nearOutline) continue;
            ++checked;
            if (top != shown) {
                ++wrong;
                ADD_FAILURE() << "at (" << x << ", " << y << ") shape " << top << " is on top but "
                              << shown << " shows";
            }
        }
    // Without a lower bound, a picture whose points were nearly all skipped as close to an outline
    // would pass unnoticed.
    EXPECT_GT(checked, 2000);
    EXPECT_EQ(wrong, 0);
}

TEST(Picture, EveryStripsEvenPiecesAreRealCells) {
    const Artwork art =
        readSvgFile(std::string(BRISKO_SOURCE_DIR) + "/tests/levelc/fixtures/picture.svg");
    // The same area rule as for single regions, here on shapes whose hidden parts have been cut
    // away.
    for (const auto& region : tessellatePicture(art.regions, 0.8))
        for (const Strip& s : region)
            for (size_t k = 0; k + 3 < s.size(); k += 2) EXPECT_GT(pieceArea2(s, k), 1e-6);
}

}  // namespace
}  // namespace levelc
