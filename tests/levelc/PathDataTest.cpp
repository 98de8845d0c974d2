/*
 * Checks the reading of SVG path data and its flattening into points. One table pairs path strings
 * with the commands expected from them, always in absolute coordinates, and a second pairs broken
 * strings with the offset at which reading must fail. The remaining tests feed parsed commands to
 * the arc and flattening functions and compare the points with plain geometry: distance from a
 * centre, extreme height, end points. Arcs are tested there because the first table compares only
 * their end point.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "PathData.h"

namespace levelc {
namespace {

using K = PathCommand::Kind;

struct Expected {
    K kind;
    std::vector<Vec2> points;  // control points then end point (Arc: end point only)
};

// `name` becomes the last part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct Case {
    const char* name;
    const char* d;
    std::vector<Expected> want;
};

// Returns only the points that the kind uses, in the order of the table. Move, Line, Arc and Close
// share the default branch; for Close the point is the start of the subpath.
std::vector<Vec2> pointsOf(const PathCommand& c) {
    switch (c.kind) {
        case K::Cubic:
            return {c.c1, c.c2, c.to};
        case K::Quad:
            return {c.c1, c.to};
        default:
            return {c.to};
    }
}

class PathCommands : public ::testing::TestWithParam<Case> {};

TEST_P(PathCommands, ParseToAbsolutePoints) {
    const Case& tc = GetParam();
    const std::vector<PathCommand> got = parsePathData(tc.d);
    // This has to be an ASSERT: the loop indexes both lists by the same counter and would run past
    // the shorter one.
    ASSERT_EQ(got.size(), tc.want.size()) << tc.d;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, tc.want[i].kind) << tc.d << " command " << i;
        const std::vector<Vec2> pts = pointsOf(got[i]);
        ASSERT_EQ(pts.size(), tc.want[i].points.size()) << tc.d << " command " << i;
        for (size_t j = 0; j < pts.size(); ++j) {
            EXPECT_NEAR(pts[j].x, tc.want[i].points[j].x, 1e-9)
                << tc.d << " command " << i << " point " << j;
            EXPECT_NEAR(pts[j].y, tc.want[i].points[j].y, 1e-9)
                << tc.d << " command " << i << " point " << j;
        }
    }
}

// Smooth commands mirror the previous control point about the current point: (2,1) about (2,0)
// gives (2,-1). For T the chain goes on, from (1,1) to (3,-1) to (5,1). Without a matching
// predecessor the control point is the current point. In "0 1110 0" the arc flags take one digit
// each, leaving 1, 1 and then 10 0. After z the current point is the subpath's start, so "l1 1"
// from (1,1) ends at (2,2).
INSTANTIATE_TEST_SUITE_P(
    Grammar, PathCommands,
    ::testing::Values(
        Case{"MoveLineAbs", "M1 2 L3 4", {{K::Move, {{1, 2}}}, {K::Line, {{3, 4}}}}},
        Case{"MoveLineRel", "m1 2 l3 4", {{K::Move, {{1, 2}}}, {K::Line, {{4, 6}}}}},
        Case{"ImplicitLinetoAfterMove",
             "M1 1 2 2 3 3",
             {{K::Move, {{1, 1}}}, {K::Line, {{2, 2}}}, {K::Line, {{3, 3}}}}},
        Case{"ImplicitRelLinetoAfterMove",
             "m1 1 2 2 3 3",
             {{K::Move, {{1, 1}}}, {K::Line, {{3, 3}}}, {K::Line, {{6, 6}}}}},
        Case{"HorizontalVertical",
             "M1 1H5V7h-2v-3",
             {{K::Move, {{1, 1}}},
              {K::Line, {{5, 1}}},
              {K::Line, {{5, 7}}},
              {K::Line, {{3, 7}}},
              {K::Line, {{3, 4}}}}},
        Case{"ImplicitRepeatH",
             "M0 0H1 2 3",
             {{K::Move, {{0, 0}}}, {K::Line, {{1, 0}}}, {K::Line, {{2, 0}}}, {K::Line, {{3, 0}}}}},
        Case{"CubicAbs",
             "M0 0C1 2 3 4 5 6",
             {{K::Move, {{0, 0}}}, {K::Cubic, {{1, 2}, {3, 4}, {5, 6}}}}},
        Case{"CubicRel",
             "M1 1c1 2 3 4 5 6",
             {{K::Move, {{1, 1}}}, {K::Cubic, {{2, 3}, {4, 5}, {6, 7}}}}},
        Case{"CubicImplicitRepeatRel",
             "M0 0c1 1 2 2 3 3 1 1 2 2 3 3",
             {{K::Move, {{0, 0}}},
              {K::Cubic, {{1, 1}, {2, 2}, {3, 3}}},
              {K::Cubic, {{4, 4}, {5, 5}, {6, 6}}}}},
        Case{"SmoothCubicReflects",
             "M0 0C0 1 2 1 2 0S4 -1 4 0",
             {{K::Move, {{0, 0}}},
              {K::Cubic, {{0, 1}, {2, 1}, {2, 0}}},
              {K::Cubic, {{2, -1}, {4, -1}, {4, 0}}}}},
        Case{"SmoothCubicRel",
             "M0 0c0 1 2 1 2 0s2 -1 2 0",
             {{K::Move, {{0, 0}}},
              {K::Cubic, {{0, 1}, {2, 1}, {2, 0}}},
              {K::Cubic, {{2, -1}, {4, -1}, {4, 0}}}}},
        Case{"SmoothCubicWithoutPrevious",
             "M1 1S2 2 3 3",
             {{K::Move, {{1, 1}}}, {K::Cubic, {{1, 1}, {2, 2}, {3, 3}}}}},
        Case{"QuadAbsRel",
             "M0 0Q1 1 2 0q1 1 2 0",
             {{K::Move, {{0, 0}}}, {K::Quad, {{1, 1}, {2, 0}}}, {K::Quad, {{3, 1}, {4, 0}}}}},
        Case{"SmoothQuadReflects",
             "M0 0Q1 1 2 0T4 0t2 0",
             {{K::Move, {{0, 0}}},
              {K::Quad, {{1, 1}, {2, 0}}},
              {K::Quad, {{3, -1}, {4, 0}}},
              {K::Quad, {{5, 1}, {6, 0}}}}},
        Case{"SmoothQuadWithoutPrevious",
             "M1 1T3 3",
             {{K::Move, {{1, 1}}}, {K::Quad, {{1, 1}, {3, 3}}}}},
        Case{"ArcAbsRel",
             "M0 0A5 5 0 0 1 10 0a5 5 0 0 1 -10 0",
             {{K::Move, {{0, 0}}}, {K::Arc, {{10, 0}}}, {K::Arc, {{0, 0}}}}},
        Case{"ArcCompactFlags", "M0 0a5 5 0 1110 0", {{K::Move, {{0, 0}}}, {K::Arc, {{10, 0}}}}},
        Case{"CloseReturnsToStart",
             "M1 1l2 0l0 2zl1 1",
             {{K::Move, {{1, 1}}},
              {K::Line, {{3, 1}}},
              {K::Line, {{3, 3}}},
              {K::Close, {{1, 1}}},
              {K::Line, {{2, 2}}}}},
        Case{"SecondSubpathRelativeToClose",
             "M1 1h1zm2 2h1",
             {{K::Move, {{1, 1}}},
              {K::Line, {{2, 1}}},
              {K::Close, {{1, 1}}},
              {K::Move, {{3, 3}}},
              {K::Line, {{4, 3}}}}},
        Case{"NumberWithTwoDots",
             "M1.5.5L.5.25",
             {{K::Move, {{1.5, 0.5}}}, {K::Line, {{0.5, 0.25}}}}},
        Case{"Exponents",
             "M1e-3 2E1L-1e+1-.5e1",
             {{K::Move, {{0.001, 20}}}, {K::Line, {{-10, -5}}}}},
        Case{"SignsSeparateNumbers", "M1-2l-3-4", {{K::Move, {{1, -2}}}, {K::Line, {{-2, -6}}}}},
        Case{"CommasAndNewlines", "M 1,2\n\tL 3 , 4", {{K::Move, {{1, 2}}}, {K::Line, {{3, 4}}}}}),
    [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// Covers the arc fields that pointsOf leaves out. The table's cases run as Grammar/PathCommands,
// so this plain test shares the name but not the fixture.
TEST(PathCommands, ArcFlagsAndRadiiAreKept) {
    const auto cmds = parsePathData("M0 0a5 4 30 1 0 10 0");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_DOUBLE_EQ(cmds[1].rx, 5);
    EXPECT_DOUBLE_EQ(cmds[1].ry, 4);
    EXPECT_DOUBLE_EQ(cmds[1].rotation, 30);
    EXPECT_TRUE(cmds[1].largeArc);
    EXPECT_FALSE(cmds[1].sweep);
}

// What ctest and failure messages show for a case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// `position` is a zero-based offset into `d`; it equals the string's length when the input ends
// too early.
struct BadCase {
    const char* d;
    size_t position;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << '"' << c.d << "\" at " << c.position;
}

class BrokenPaths : public ::testing::TestWithParam<BadCase> {};

TEST_P(BrokenPaths, ReportWhereReadingFailed) {
    try {
        // A string that is accepted by mistake falls through to FAIL; any exception other than
        // PathSyntaxError also fails the test.
        parsePathData(GetParam().d);
        FAIL() << "no error for " << GetParam().d;
    } catch (const PathSyntaxError& e) {
        EXPECT_EQ(e.position, GetParam().position) << e.what();
    }
}

// In "M1 1 L2" and "M0 0 C1 2 3" numbers are missing, so the offsets 7 and 11 are the ends of the
// strings. Elsewhere the offset names the offending character: the X at 5, the second comma at 3,
// the flag 2 at 12, which may only be 0 or 1, and the number after z at 6. "L1 1" fails at 0
// because a path must begin with a move.
INSTANTIATE_TEST_SUITE_P(Grammar, BrokenPaths,
                         ::testing::Values(BadCase{"L1 1", 0}, BadCase{"M1 1 L2", 7},
                                           BadCase{"M0 0 X1 1", 5}, BadCase{"M1,,2", 3},
                                           BadCase{"M0 0 A1 1 0 2 0 5 5", 12},
                                           BadCase{"M0 0z 1 1", 6}, BadCase{"M0 0 C1 2 3", 11}));

// Points of a flattened arc, for the geometric checks below.
std::vector<Vec2> flatArc(const char* d) {
    const auto contours = flattenPath(parsePathData(d), Affine{}, 0.05);
    // An empty result is passed on as no points, so that the callers' size checks fail instead of
    // an index into nothing.
    return contours.empty() ? std::vector<Vec2>{} : contours[0];
}

TEST(Arcs, SweepChoosesTheSide) {
    // y grows downwards: sweep 1 runs through the point above the chord.
    for (const auto& [d, sideY] :
         {std::pair{"M0 0A5 5 0 0 1 10 0", -5.0}, std::pair{"M0 0A5 5 0 0 0 10 0", 5.0}}) {
        // The chord of 10 is the full diameter, so the centre is (5, 0) for both sweeps and every
        // point must lie 5 away from it. Only the sign of the height tells them apart.
        const auto pts = flatArc(d);
        ASSERT_GT(pts.size(), 8u);
        double extreme = 0;
        for (const Vec2& p : pts) {
            EXPECT_NEAR(std::hypot(p.x - 5, p.y), 5, 1e-9) << d;
            // Keeps the signed y that is furthest from the chord.
            if (std::fabs(p.y) > std::fabs(extreme)) extreme = p.y;
        }
        EXPECT_NEAR(extreme, sideY, 0.01) << d;
    }
}

TEST(Arcs, RadiiTooSmallAreScaledUp) {
    // A radius of 1 cannot span a chord of 10. It grows to the smallest that can, 5, which puts
    // the centre at (5, 0).
    const auto pts = flatArc("M0 0A1 1 0 0 1 10 0");
    ASSERT_FALSE(pts.empty());
    for (const Vec2& p : pts) EXPECT_NEAR(std::hypot(p.x - 5, p.y), 5, 1e-9);
}

TEST(Arcs, LargeArcTakesTheLongWay) {
    // Radius 5 between points 6 apart: the large arc's centre is on the other side.
    const PathCommand small = parsePathData("M0 0A5 5 0 0 1 6 0")[1];
    const PathCommand large = parsePathData("M0 0A5 5 0 1 1 6 0")[1];
    const auto a = arcPoints({0, 0}, small, 16), b = arcPoints({0, 0}, large, 16);
    double minA = 0, minB = 0;
    for (const Vec2& p : a) minA = std::min(minA, p.y);
    for (const Vec2& p : b) minB = std::min(minB, p.y);
    EXPECT_NEAR(minA, -1, 1e-3);  // sagitta of the short arc: 5 - 4
    EXPECT_NEAR(minB, -9, 0.02);  // 5 + 4
    EXPECT_NEAR(b.back().x, 6, 1e-12);
}

TEST(Arcs, ZeroRadiusIsALine) {
    const PathCommand c = parsePathData("M0 0A0 5 0 0 1 6 0")[1];
    const auto pts = arcPoints({0, 0}, c, 8);
    // The list holds only the end point; the start is not repeated in it.
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0], (Vec2{6, 0}));
}

TEST(Flatten, CurvesEndOnTheirEndPointsAndPassThroughTheMiddle) {
    const auto contours = flattenPath(parsePathData("M0 0C0 4 4 4 4 0Z"), Affine{}, 0.1);
    ASSERT_EQ(contours.size(), 1u);
    const Contour& c = contours[0];
    EXPECT_EQ(c.front(), (Vec2{0, 0}));
    // The contour stops at the curve's end: Z does not append the start point again, so the
    // closing edge is implied.
    EXPECT_EQ(c.back(), (Vec2{4, 0}));
    double maxY = 0;
    for (const Vec2& p : c) maxY = std::max(maxY, p.y);
    EXPECT_NEAR(maxY, 3.0, 0.02);  // B(0.5) = 0.75 * 4
}

TEST(Flatten, TransformIsApplied) {
    // The scale acts first and the translation second: (2, 0) becomes (6, 0) and then (16, 0). The
    // other order would give (36, 0).
    const auto contours = flattenPath(parsePathData("M0 0h2v2h-2z"),
                                      Affine::translate(10, 0) * Affine::scale(3, 1), 1);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0][1], (Vec2{16, 0}));
    EXPECT_EQ(contours[0][2], (Vec2{16, 2}));
}

}  // namespace
}  // namespace levelc
