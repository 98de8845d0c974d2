#include <gtest/gtest.h>

#include <cmath>

#include "Gradient.h"
#include "Polygons.h"
#include "SvgDocument.h"

namespace levelc {
namespace {

Artwork read(const std::string& body) {
    return readSvg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">" + body + "</svg>",
        "paint.svg");
}

// The filled area of a region (its holes wound the other way).
double area(const Region& r) {
    double a = 0;
    for (const Contour& c : r.contours) a += contourArea2(c) / 2;
    return std::fabs(a);
}

struct StrokeCase {
    std::string name;
    std::string element;
    double area;
    double tolerance;
};

void PrintTo(const StrokeCase& c, std::ostream* os) {
    *os << c.name;
}

class Strokes : public testing::TestWithParam<StrokeCase> {};

TEST_P(Strokes, BecomeOutlinesOfTheirWidthJoinsCapsAndDashes) {
    const StrokeCase& c = GetParam();
    const Artwork art = read(c.element);
    ASSERT_EQ(art.regions.size(), 1u);
    EXPECT_NEAR(area(art.regions[0]), c.area, c.tolerance);
}

const std::string kLine = "<line x1='0' y1='50' x2='100' y2='50' stroke='#000' stroke-width='4' ";
const std::string kSquare =
    "<rect x='10' y='10' width='10' height='10' fill='none' stroke='red' "
    "stroke-width='2' ";

INSTANTIATE_TEST_SUITE_P(
    Svg, Strokes,
    testing::Values(
        StrokeCase{"butt caps", kLine + "/>", 400, 0.5},
        StrokeCase{"round caps", kLine + "stroke-linecap='round'/>", 400 + M_PI * 4, 0.5},
        StrokeCase{"square caps", kLine + "stroke-linecap='square'/>", 416, 0.5},
        StrokeCase{"dashes", kLine + "stroke-dasharray='30 10'/>", 320, 0.5},
        StrokeCase{"dashes from an offset",
                   kLine + "stroke-dasharray='30,10' stroke-dashoffset='20'/>", 280, 0.5},
        StrokeCase{"an odd dash list repeats", kLine + "stroke-dasharray='30'/>", 4 * 60, 0.5},
        StrokeCase{"mitred corners", kSquare + "/>", 80, 0.05},
        StrokeCase{"round corners", kSquare + "stroke-linejoin='round'/>", 80 - 4 * (1 - M_PI / 4),
                   0.1},
        // Bevels are cut at the stroke's half width from the corner: between a true
        // bevel (78) and the mitre (80).
        StrokeCase{"bevelled corners", kSquare + "stroke-linejoin='bevel'/>", 79.3, 0.1},
        StrokeCase{"unequal scales stretch the stroke",
                   "<line x1='10' y1='0' x2='10' y2='10' stroke='#000' stroke-width='2' "
                   "transform='scale(3 1)'/>",
                   60, 0.1},
        StrokeCase{"a zero-length subpath with round caps is a dot",
                   "<path d='M50 50 Z' stroke='#000' stroke-width='4' stroke-linecap='round'/>",
                   M_PI * 4, 0.1},
        StrokeCase{"an open polyline has no closing edge",
                   "<polyline points='0 0 50 0 50 50' fill='none' stroke='#000' stroke-width='2'/>",
                   200, 1.1},
        StrokeCase{"a polygon is closed",
                   "<polygon points='0 0 50 0 50 50' fill='none' stroke='#000' stroke-width='2'/>",
                   200 + 50 * std::sqrt(2.0) * 2, 6}));

TEST(Strokes, MiterLimitCutsSharpSpikes) {
    const std::string spike =
        "<polyline points='0 0 100 5 0 10' fill='none' stroke='#000' "
        "stroke-width='2' ";
    const double limited = area(read(spike + "/>").regions.at(0));
    const double unlimited = area(read(spike + "stroke-miterlimit='100'/>").regions.at(0));
    EXPECT_GT(unlimited, limited + 10) << "a mitre of about 40 units long";
}

TEST(Strokes, FillAndStrokeArePaintedInDocumentOrder) {
    const Artwork art = read(
        "<rect id='a' width='50' height='50' fill='#0f0' stroke='#00f' stroke-width='4'/>"
        "<circle id='b' cx='70' cy='70' r='10' fill='#f00'/>"
        "<path id='c' d='M0 90 H100' stroke='#ff0'/>");
    std::vector<std::string> names;
    for (const Region& r : art.regions) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a-stroke", "b", "c"}));
    EXPECT_EQ(art.regions[1].color, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(art.warnings.empty());
}

TEST(Strokes, OpacityAndInheritance) {
    const Artwork art = read(
        "<g stroke='#f00' stroke-width='6' stroke-opacity='0.5' opacity='0.5'>"
        "<line x1='0' y1='0' x2='10' y2='0'/></g>");
    ASSERT_EQ(art.regions.size(), 1u);
    EXPECT_FLOAT_EQ(art.regions[0].color.a, 0.25f);
    EXPECT_NEAR(area(art.regions[0]), 60, 0.1);
}

// Band centres along x, with their colours.
std::vector<std::pair<double, Color>> bands(const Artwork& art) {
    std::vector<std::pair<double, Color>> out;
    for (const Region& r : art.regions) out.push_back({r.bounds().center().x, r.color});
    return out;
}

float distance(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

TEST(Gradients, LinearBandsShadeAcrossTheShapeInFewGroups) {
    const Artwork art = read(
        "<linearGradient id='g'><stop offset='0' stop-color='#000'/>"
        "<stop offset='1' stop-color='#fff'/></linearGradient>"
        "<rect id='r' width='100' height='50' fill='url(#g)'/>");
    const auto b = bands(art);
    ASSERT_GE(b.size(), 4u);
    EXPECT_LE(b.size(), 8u);
    double filled = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        filled += area(art.regions[i]);
        if (i == 0) continue;
        EXPECT_GT(b[i].first, b[i - 1].first) << "left to right";
        EXPECT_GT(b[i].second.r, b[i - 1].second.r) << "darker to lighter";
        // Far enough apart that the game keeps them in separate colour groups.
        EXPECT_GT(distance(b[i].second, b[i - 1].second), 0.08f);
    }
    EXPECT_NEAR(filled, 5000, 1) << "the bands tile the shape";
    EXPECT_LT(b.front().second.r, 0.15f);
    EXPECT_GT(b.back().second.r, 0.85f);
}

TEST(Gradients, CloseColoursStayOneShape) {
    const Artwork art = read(
        "<linearGradient id='g'><stop offset='0' stop-color='#808080'/>"
        "<stop offset='1' stop-color='#848884'/></linearGradient>"
        "<rect width='100' height='50' fill='url(#g)'/>");
    ASSERT_EQ(art.regions.size(), 1u);
    EXPECT_NEAR(art.regions[0].color.g, (0x80 + 0x88) / 2.0f / 255, 0.01f);
}

TEST(Gradients, BusyStopsAreKeptToAFewBands) {
    std::string stops;
    for (int i = 0; i <= 20; ++i)
        stops += "<stop offset='" + std::to_string(i / 20.0) + "' stop-color='" +
                 (i % 2 ? "#f00" : "#00f") + "'/>";
    const Artwork art = read("<linearGradient id='g'>" + stops +
                             "</linearGradient><rect width='100' height='9' "
                             "fill='url(#g)'/>");
    EXPECT_GE(art.regions.size(), 2u);
    EXPECT_LE(art.regions.size(), 8u) << "at most eight colour groups";
}

TEST(Gradients, RadialRingsGoFromTheCentreOut) {
    const Artwork art = read(
        "<radialGradient id='g'><stop offset='0' stop-color='#fff'/>"
        "<stop offset='1' stop-color='#f80' stop-opacity='0.5'/></radialGradient>"
        "<circle cx='50' cy='50' r='40' fill='url(#g)'/>");
    ASSERT_GE(art.regions.size(), 3u);
    const Region& inner = art.regions.front();
    const Region& outer = art.regions.back();
    EXPECT_NEAR(inner.bounds().center().x, 50, 0.5);
    EXPECT_LT(inner.bounds().width(), 30);
    EXPECT_GT(inner.color.b, 0.8f) << "white in the middle";
    EXPECT_LT(outer.color.b, 0.3f) << "orange at the rim";
    EXPECT_LT(outer.color.a, 0.7f) << "stop opacity";
    EXPECT_NEAR(outer.bounds().width(), 80, 1);
}

TEST(Gradients, UnitsTransformsHrefAndSpread) {
    // User-space units turned by 90 degrees: the shading runs down, not across.
    const Artwork down = read(
        "<linearGradient id='base'><stop offset='0' stop-color='#000'/>"
        "<stop offset='1' stop-color='#fff'/></linearGradient>"
        "<linearGradient id='g' href='#base' gradientUnits='userSpaceOnUse' x1='0' y1='0' "
        "x2='100' y2='0' gradientTransform='rotate(90)'/>"
        "<rect width='100' height='100' fill='url(#g)'/>");
    ASSERT_GE(down.regions.size(), 4u) << "stops taken from the referenced gradient";
    EXPECT_GT(down.regions.back().bounds().center().y, down.regions.front().bounds().center().y);
    EXPECT_NEAR(down.regions.front().bounds().width(), 100, 0.5);

    // Reflected over the left half: both edges have the first stop's colour.
    const Artwork mirrored = read(
        "<linearGradient id='g' x2='0.5' spreadMethod='reflect'><stop offset='0' "
        "stop-color='#000'/><stop offset='1' stop-color='#fff'/></linearGradient>"
        "<rect width='100' height='10' fill='url(#g)'/>");
    const Region* left = nullptr;
    const Region* right = nullptr;
    for (const Region& r : mirrored.regions) {
        if (r.bounds().minX < 0.5) left = &r;
        if (r.bounds().maxX > 99.5) right = &r;
    }
    ASSERT_TRUE(left && right);
    EXPECT_LT(left->color.r, 0.15f);
    EXPECT_LT(right->color.r, 0.15f);
}

TEST(Use, CopiesAreDrawnAndCyclesRefused) {
    const Artwork art = read(
        "<defs><circle id='dot' r='5' fill='#f00'/></defs>"
        "<use href='#dot' x='20' y='20'/><use href='#dot' x='60' y='20' fill='#0f0'/>");
    ASSERT_EQ(art.regions.size(), 2u);
    EXPECT_NEAR(art.regions[1].bounds().center().x, 60, 0.01);
    EXPECT_THROW(read("<g id='loop'><use href='#loop'/></g>"), SvgError);
    EXPECT_THROW(read("<use id='a' href='#b'/><use id='b' href='#a'/>"), SvgError);
}

}  // namespace
}  // namespace levelc
