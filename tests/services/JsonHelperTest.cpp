// The JSON helper over the library's own object mapping.

#include "services/JsonHelper.h"

#include <gtest/gtest.h>

namespace JsonHelperTests {

struct Point {
    int x = 0;
    std::string label = "none";
    bool operator==(const Point&) const = default;
};
void to_json(nlohmann::json& j, const Point& p) {
    j = {{"x", p.x}, {"label", p.label}};
}
// Absent keys leave the member as it was, so {"x":5} read into a fresh Point gives {5, "none"}.
// Requiring both keys here would break that expectation.
void from_json(const nlohmann::json& j, Point& p) {
    if (j.contains("x")) j.at("x").get_to(p.x);
    if (j.contains("label")) j.at("label").get_to(p.label);
}

}  // namespace JsonHelperTests

VORN_TYPE_NAME(JsonHelperTests::Point, "JsonHelperTests.Point")

using JsonHelperTests::Point;
using Vorn::JsonHelper;

TEST(JsonHelper, MapsThroughTheTypesOwnConversions) {
    Point p{3, "三"};
    EXPECT_EQ(JsonHelper::FromJson<Point>(JsonHelper::ToJson(p)), p);
    EXPECT_EQ(JsonHelper::Clone(p), p);
    EXPECT_EQ(JsonHelper::FromJson<Point>(""), Point{}) << "empty text is a new object";
    EXPECT_EQ(JsonHelper::FromJson<Point>(R"({"x":5})"), (Point{5, "none"}));
    EXPECT_THROW(JsonHelper::FromJson<Point>(R"({"x":)"), engine::InvalidArgument);
    EXPECT_THROW(JsonHelper::FromJson<Point>(R"({"x":"five"})"), engine::InvalidArgument);

    // Splitting at the newline gives three pieces, the middle one empty. The empty piece yields no
    // element, so two Points come back, both with the default label.
    auto list = JsonHelper::FromJsonArr<Point>("{\"x\":1}\n\n{\"x\":2}", "\n");
    EXPECT_EQ(list, (std::vector<Point>{{1, "none"}, {2, "none"}}));

    // The target type is a run-time value here, so the result comes back type-erased and any_cast
    // has to name Point exactly.
    std::any any = JsonHelper::FromJson(JsonHelper::MappedType::of<Point>(), R"({"x":7})");
    EXPECT_EQ(std::any_cast<Point>(any).x, 7);
}
