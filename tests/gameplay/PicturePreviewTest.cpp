// A level's picture drawn from its file alone, for the gallery: finished in its
// colours, or as a faint outline, fitted into the image asked for.

#include <algorithm>

#include "GameplayFixture.h"
#include "engine/World.h"
#include "gameplay/PicturePreview.h"

namespace {

using Tri = PictureOutline::Triangle;

TEST(PicturePreviewDraw, FillsInColourOrTracesFaintLinesFittedToTheImage) {
    // A wide shape, red on the left and blue on the right, twice as wide as tall.
    PicturePreview::Shape shape;
    auto square = [&](float x, uint32_t key) {
        shape.triangles.push_back({{x, 0}, {x + 1, 0}, {x + 1, 1}, key});
        shape.triangles.push_back({{x, 0}, {x + 1, 1}, {x, 1}, key});
    };
    square(0, 0xFFFF0000u);
    square(1, 0xFF0000FFu);
    shape.lo = {0, 0};
    shape.hi = {2, 1};
    const PicturePreview::Image picture = PicturePreview::Draw(shape, 40, 40, false);
    ASSERT_EQ(picture.rgba.size(), 40u * 40u * 4u);
    auto px = [&](const PicturePreview::Image& im, int x, int y) {
        return im.rgba.data() + (static_cast<size_t>(y) * 40 + static_cast<size_t>(x)) * 4;
    };
    // Fitted by its width and centred: rows 10..29 hold it.
    EXPECT_EQ(px(picture, 10, 20)[0], 255);
    EXPECT_EQ(px(picture, 10, 20)[2], 0);
    EXPECT_EQ(px(picture, 10, 20)[3], 255);
    EXPECT_EQ(px(picture, 30, 20)[2], 255);
    EXPECT_EQ(px(picture, 30, 20)[0], 0);
    EXPECT_EQ(px(picture, 20, 2)[3], 0) << "above the shape, nothing";
    EXPECT_EQ(px(picture, 20, 37)[3], 0);

    const PicturePreview::Image outline =
        PicturePreview::Draw(shape, 40, 40, true, engine::Color{1, 1, 1, 0.3f});
    uint8_t most = 0;
    for (size_t i = 3; i < outline.rgba.size(); i += 4) most = std::max(most, outline.rgba[i]);
    EXPECT_GT(most, 40) << "there are lines";
    EXPECT_LE(most, 77) << "and they are faint";
    EXPECT_GT(px(outline, 20, 20)[3], 0) << "where the colours meet";
    EXPECT_EQ(px(outline, 10, 20)[3], 0) << "inside one colour";
    EXPECT_TRUE(PicturePreview::Draw(shape, 0, 10, false).rgba.empty());
}

TEST_F(GameplayTest, ALevelFilesPictureIsReadWithoutBuildingItsPieces) {
    auto& world = engine::World::current();
    const size_t before = world.roots().size();
    PicturePreview::Shape shape;
    std::string error;
    ASSERT_TRUE(PicturePreview::Read(world, 1, shape, error)) << error;
    for (const Tri& t : shape.triangles) ASSERT_EQ(t.key, 0xFF77B255u) << "in level 1's one green";
    EXPECT_GT(shape.hi.x - shape.lo.x, 3.0f);
    EXPECT_GT(shape.hi.y - shape.lo.y, 3.0f);
    frames(1);
    EXPECT_EQ(world.roots().size(), before) << "nothing of it is left in the scene";

    // Two triangles for every piece the level builds when it is played.
    const size_t triangles = shape.triangles.size();
    play(1);
    EXPECT_EQ(triangles, 2 * mgr().allNodes.size());

    EXPECT_FALSE(PicturePreview::Read(world, 999, shape, error));
    EXPECT_NE(error.find("999"), std::string::npos) << error;
    EXPECT_FALSE(PicturePreview::Read(world, -1, shape, error));
}

}  // namespace
