#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "SvgDocument.h"

namespace levelc {
namespace {

// The build has to define BRISKO_SOURCE_DIR as a string. File names are appended directly, so the
// closing slash is needed.
const std::string kFixtures = std::string(BRISKO_SOURCE_DIR) + "/tests/levelc/fixtures/";

// Wraps the body in a root element, so a test writes just the shapes it is about. Errors from the
// body pass through to the caller and name the file as test.svg.
Artwork read(const std::string& body) {
    return readSvg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 36 36\">" + body + "</svg>",
        "test.svg");
}

struct TransformCase {
    const char* text;
    Vec2 in, out;
};

// What ctest and failure messages show for a case.
void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.text;
}

class Transforms : public ::testing::TestWithParam<TransformCase> {};

// The point goes through the whole parsed list at once. For matrix(1 2 3 4 5 6) and (1, 1), x is
// 1*1 + 3*1 + 5 = 9 and y is 2*1 + 4*1 + 6 = 12, which pins the column order of the six numbers.
TEST_P(Transforms, MapPoints) {
    const TransformCase& tc = GetParam();
    const Vec2 p = parseTransformList(tc.text).apply(tc.in);
    EXPECT_NEAR(p.x, tc.out.x, 1e-9) << tc.text;
    EXPECT_NEAR(p.y, tc.out.y, 1e-9) << tc.text;
}

// The two mixed lists fix the order of composition: the rightmost transform acts first. With
// "translate(10,0) scale(2)" x goes 1, 2, 12; with the order swapped it goes 1, 11, 22. For
// "rotate(90 10 10)" the point (20, 10) is offset (10, 0) from the centre, turns to (0, 10) and
// lands on (10, 20).
INSTANTIATE_TEST_SUITE_P(
    Svg, Transforms,
    ::testing::Values(TransformCase{"translate(10)", {1, 2}, {11, 2}},
                      TransformCase{"translate(10,-3)", {1, 2}, {11, -1}},
                      TransformCase{"scale(2)", {1, 2}, {2, 4}},
                      TransformCase{"scale(2 3)", {1, 2}, {2, 6}},
                      TransformCase{"rotate(90)", {1, 0}, {0, 1}},
                      TransformCase{"rotate(90 10 10)", {20, 10}, {10, 20}},
                      TransformCase{"skewX(45)", {0, 1}, {1, 1}},
                      TransformCase{"skewY(45)", {1, 0}, {1, 1}},
                      TransformCase{"matrix(1 2 3 4 5 6)", {1, 1}, {9, 12}},
                      TransformCase{"translate(10,0) scale(2)", {1, 0}, {12, 0}},
                      TransformCase{"scale(2),translate(10,0)", {1, 0}, {22, 0}},
                      TransformCase{"  rotate( -90 )  ", {0, 1}, {1, 0}}));

// In turn: an unclosed bracket, an unknown function, no argument, too few numbers for a matrix,
// and a rotation with half a centre. A rotation takes one number or three.
TEST(Svg, BadTransformIsAnError) {
    for (const char* t : {"translate(1", "spin(4)", "scale()", "matrix(1 2 3)", "rotate(1 2)"})
        EXPECT_THROW(parseTransformList(t), SvgError) << t;
}

TEST(Svg, NestedGroupTransformsCompose) {
    const Artwork art = read(
        "<g transform=\"translate(10 0)\"><g transform=\"scale(2)\">"
        "<rect x=\"1\" y=\"1\" width=\"2\" height=\"3\" transform=\"translate(1 0)\"/></g></g>");
    // The innermost transform applies first. In x the rect spans 1 to 3, moves to 2 to 4, doubles
    // to 4 to 8 and shifts to 14 to 18; in y it spans 1 to 4 and doubles to 2 to 8.
    ASSERT_EQ(art.regions.size(), 1u);
    const Box b = art.regions[0].bounds();
    EXPECT_DOUBLE_EQ(b.minX, 14);
    EXPECT_DOUBLE_EQ(b.maxX, 18);
    EXPECT_DOUBLE_EQ(b.minY, 2);
    EXPECT_DOUBLE_EQ(b.maxY, 8);
}

struct ColorCase {
    const char* text;
    Color want;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << c.text;
}

class Colors : public ::testing::TestWithParam<ColorCase> {};

// The result may be empty, so the ASSERT has to come before the channels are read through it.
TEST_P(Colors, Parse) {
    const auto c = parseColor(GetParam().text);
    ASSERT_TRUE(c) << GetParam().text;
    EXPECT_NEAR(c->r, GetParam().want.r, 1e-6);
    EXPECT_NEAR(c->g, GetParam().want.g, 1e-6);
    EXPECT_NEAR(c->b, GetParam().want.b, 1e-6);
    EXPECT_NEAR(c->a, GetParam().want.a, 1e-6);
}

// Channels are fractions of 255, so 51 gives 0.2 and hex 80 gives 128/255. The last case shows
// that names are matched without regard to case or surrounding spaces.
INSTANTIATE_TEST_SUITE_P(
    Svg, Colors,
    ::testing::Values(ColorCase{"#f00", {1, 0, 0, 1}}, ColorCase{"#FF8000", {1, 128 / 255.f, 0, 1}},
                      ColorCase{"rgb(255, 0, 51)", {1, 0, 0.2f, 1}},
                      ColorCase{"rgb(100%,50%,0%)", {1, 0.5f, 0, 1}},
                      ColorCase{"rgba(0,0,255,0.5)", {0, 0, 1, 0.5f}},
                      ColorCase{"red", {1, 0, 0, 1}},
                      ColorCase{" CornflowerBlue ", {100 / 255.f, 149 / 255.f, 237 / 255.f, 1}}));

// Text that is no colour gives an empty result instead of an SvgError, unlike a bad transform
// list.
TEST(Svg, NotAColour) {
    for (const char* t : {"", "#12", "#ggg", "rgb(1,2)", "nocolour"})
        EXPECT_FALSE(parseColor(t)) << t;
}

TEST(Svg, FillInheritsAndOpacitiesMultiply) {
    const Artwork art = read(
        "<g fill=\"#00f\" opacity=\"0.5\"><rect width=\"1\" height=\"1\" fill-opacity=\"0.5\"/>"
        "<g style=\"fill: red\"><circle r=\"1\"/></g></g><rect width=\"1\" height=\"1\"/>");
    // Fill is replaced by the nearest setting, while opacity multiplies on the way down. The first
    // rect keeps the group's blue with alpha 0.5 * 0.5 = 0.25; the circle takes red from the inner
    // style but still has the outer group's 0.5.
    ASSERT_EQ(art.regions.size(), 3u);
    EXPECT_EQ(art.regions[0].color, (Color{0, 0, 1, 0.25f}));
    EXPECT_EQ(art.regions[1].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(art.regions[2].color, (Color{0, 0, 0, 1}));  // the default fill is black
    // The circle has no id, so its region gets a name made from the tag and a number.
    EXPECT_EQ(art.regions[1].name, "circle1");
}

TEST(Svg, FillRuleIsRead) {
    const Artwork art =
        read("<g fill-rule=\"evenodd\"><path d=\"M0 0h4v4h-4z\"/></g><path d=\"M0 0h4v4h-4z\"/>");
    // Both paths have the same outline. The first takes its rule from the group, the second lies
    // outside it and falls back to non-zero.
    ASSERT_EQ(art.regions.size(), 2u);
    EXPECT_EQ(art.regions[0].fillRule, FillRule::EvenOdd);
    EXPECT_EQ(art.regions[1].fillRule, FillRule::NonZero);
}

TEST(Svg, ShapesBecomeOutlines) {
    const Artwork art = read(
        "<circle cx=\"10\" cy=\"10\" r=\"5\"/><ellipse cx=\"0\" cy=\"0\" rx=\"4\" ry=\"2\"/>"
        "<rect x=\"0\" y=\"0\" width=\"10\" height=\"6\" rx=\"2\"/><polygon points=\"0,0 4,0 "
        "2,3\"/>"
        "<polyline points=\"0 0 4 0 4 4\"/><rect width=\"0\" height=\"5\"/>");
    ASSERT_EQ(art.regions.size(), 5u);  // the zero-width rect draws nothing
    for (const Vec2& p : art.regions[0].contours[0])
        EXPECT_NEAR(std::hypot(p.x - 10, p.y - 10), 5, 1e-9);
    // The vertices must satisfy the ellipse equation x²/rx² + y²/ry² = 1, with rx² = 16 and ry² =
    // 4. The loops look at vertices, not at the chords between them.
    for (const Vec2& p : art.regions[1].contours[0])
        EXPECT_NEAR(p.x * p.x / 16 + p.y * p.y / 4, 1, 1e-9);
    const Box rect = art.regions[2].bounds();
    EXPECT_DOUBLE_EQ(rect.width(), 10);
    EXPECT_DOUBLE_EQ(rect.height(), 6);
    // With radius 2 the arc comes closest to the corner at 2 - 2/√2, about 0.59, in both x and y.
    // A vertex with both below 0.5 can therefore only come from a square corner.
    bool cornerCut = true;
    for (const Vec2& p : art.regions[2].contours[0])
        if (p.x < 0.5 && p.y < 0.5) cornerCut = false;
    EXPECT_TRUE(cornerCut) << "rounded corner missing";
    // Three vertices, not four: the closing edge back to the first point is implied and the point
    // is not repeated, for the open polyline as well.
    EXPECT_EQ(art.regions[3].contours[0].size(), 3u);
    EXPECT_EQ(art.regions[4].contours[0].size(), 3u);
}

TEST(Svg, ViewBoxIsRead) {
    const Artwork art =
        readSvg("<svg viewBox=\"-2 -1 36 30\"><rect width=\"1\" height=\"1\"/></svg>", "v.svg");
    // The attribute gives a corner and a size, so maxY is -1 + 30 = 29.
    ASSERT_TRUE(art.viewBox);
    EXPECT_DOUBLE_EQ(art.viewBox->minX, -2);
    EXPECT_DOUBLE_EQ(art.viewBox->maxY, 29);
    // Here the box has three numbers instead of four.
    EXPECT_THROW(readSvg("<svg viewBox=\"0 0 -1\"/>", "v.svg"), SvgError);
}

// Returns the SvgError text for a file, or an empty string when it reads without error. An empty
// result makes the callers' searches fail, so a missing error shows up as a failed test. Other
// exception types are not caught.
std::string errorOf(const std::string& path) {
    try {
        readSvgFile(path);
    } catch (const SvgError& e) {
        return e.what();
    }
    return "";
}

TEST(SvgErrors, BadXmlNamesTheFile) {
    const std::string msg = errorOf(kFixtures + "bad_xml.svg");
    EXPECT_NE(msg.find("bad_xml.svg"), std::string::npos) << msg;
    EXPECT_NE(msg.find("XML"), std::string::npos) << msg;
}

TEST(SvgErrors, BrokenPathNamesTheFileAndElement) {
    const std::string msg = errorOf(kFixtures + "broken_path.svg");
    EXPECT_NE(msg.find("broken_path.svg"), std::string::npos) << msg;
    EXPECT_NE(msg.find("id=\"leaf\""), std::string::npos) << msg;
    EXPECT_NE(msg.find("offset"), std::string::npos) << msg;
}

TEST(SvgErrors, ElementWithoutIdIsNamedByIndex) {
    try {
        read("<rect width=\"1\" height=\"1\"/><g><circle r=\"x\"/></g>");
        // Reached just when nothing was thrown, which would mean the non-numeric radius had been
        // accepted.
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_NE(std::string(e.what()).find("<circle> #2"), std::string::npos) << e.what();
    }
}

TEST(SvgErrors, MissingFileAndNonSvgRoot) {
    EXPECT_NE(errorOf(kFixtures + "nope.svg").find("nope.svg"), std::string::npos);
    EXPECT_THROW(readSvg("<html/>", "page.html"), SvgError);
}

// Hostile input ends in an error naming the file and the element, never a crash.
TEST(SvgErrors, OverflowAndDeepNestingAreErrors) {
    const std::string overflow = errorOf(kFixtures + "overflow.svg");
    EXPECT_NE(overflow.find("overflow.svg: <path> id=\"huge\""), std::string::npos) << overflow;
    EXPECT_NE(overflow.find("infinity"), std::string::npos) << overflow;
    try {
        // Each scale is finite alone, but their product 1e400 is beyond the largest double, about
        // 1.8e308. The error therefore names the inner group, where the two are combined, and not
        // the rect.
        read(
            "<g transform=\"scale(1e200)\"><g transform=\"scale(1e200)\"><rect id=\"r\" "
            "width=\"1\" height=\"1\"/></g></g>");
        // Records the failure without leaving the test, so the nesting checks below still run.
        ADD_FAILURE() << "expected SvgError";
    } catch (const SvgError& e) {
        EXPECT_NE(std::string(e.what()).find("<g> #1: the transforms"), std::string::npos)
            << e.what();
    }

    // Ten thousand levels are far past the limit of 200. The 150 levels further down must still
    // read, so that the limit does not reject moderately nested drawings.
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<g>";
    deep += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 10000; ++i) deep += "</g>";
    try {
        read(deep);
        ADD_FAILURE() << "expected SvgError";
    } catch (const SvgError& e) {
        EXPECT_NE(std::string(e.what()).find("nest more than 200 levels"), std::string::npos)
            << e.what();
    }
    std::string fine;
    for (int i = 0; i < 150; ++i) fine += "<g>";
    fine += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 150; ++i) fine += "</g>";
    EXPECT_EQ(read(fine).regions.size(), 1u);
}

TEST(SvgWarnings, UnsupportedElementsAreNamedAndSkipped) {
    const Artwork art = readSvgFile(kFixtures + "unsupported.svg");
    auto warned = [&](const std::string& what) {
        for (const std::string& w : art.warnings)
            if (w.find(what) != std::string::npos && w.find("unsupported.svg") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(warned("id=\"clipped\"")) << "clip path";
    EXPECT_TRUE(warned("id=\"label\"")) << "text";
    // Gradients, strokes and <use> are drawn, so they are not warned about.
    EXPECT_FALSE(warned("id=\"shade\"")) << "gradient";
    EXPECT_FALSE(warned("id=\"outline\"")) << "stroke only";
    EXPECT_FALSE(warned("id=\"copy\"")) << "use";
    // In painting order: the base, the gradient's bands, the clipped circle
    // (unclipped), the stroke's outline and the base's copy.
    std::vector<std::string> names;
    for (const Region& r : art.regions) names.push_back(r.name);
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names.front(), "base");
    EXPECT_EQ(names[1], "shade");
    EXPECT_EQ(names[names.size() - 3], "clipped");
    EXPECT_EQ(names[names.size() - 2], "outline");
    EXPECT_EQ(names.back(), "base");
    EXPECT_NEAR(art.regions.back().bounds().minX, 5, 1e-9) << "the copy is moved by x";
}

}  // namespace
}  // namespace levelc
