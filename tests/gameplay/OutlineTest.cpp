// The faint line drawing of the hidden picture: where its lines fall, and that a
// level's picture gets one when it is ready, shows it while a shot waits, and
// loses it when the level is left.

#include <algorithm>
#include <cmath>
#include <random>

#include "GameplayFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/PictureOutline.h"

namespace {

using Tri = PictureOutline::Triangle;

// A square of side s at (x, y) (lower-left corner) as two triangles of one colour.
void square(std::vector<Tri>& out, float x, float y, float s, uint32_t key) {
    out.push_back({{x, y}, {x + s, y}, {x + s, y + s}, key});
    out.push_back({{x, y}, {x + s, y + s}, {x, y + s}, key});
}

TEST(PictureOutlineTrace, LinesRunAlongColourBordersAndTheOuterEdgeOnly) {
    // Two squares side by side over a 12 x 8 pixel box at one pixel per unit, the
    // box's top-left corner at (0, 8): x in 2..6 and 6..10, y in 2..6.
    struct Case {
        uint32_t right;  // the right square's colour
        bool middleLine;
    };
    for (Case c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.right);
        std::vector<Tri> tris;
        square(tris, 2, 2, 4, 1);
        square(tris, 6, 2, 4, c.right);
        const auto lines = PictureOutline::Trace(tris, {0, 8}, 1, 12, 8);
        ASSERT_EQ(lines.size(), 96u);
        auto at = [&](int x, int row) { return lines[static_cast<size_t>(row * 12 + x)] != 0; };
        // Rows 2..5 are inside the squares (from the top: y 6 down to 2).
        EXPECT_TRUE(at(1, 3) && at(2, 3)) << "the left edge, a pixel on each side";
        EXPECT_TRUE(at(9, 3) && at(10, 3)) << "the right edge";
        EXPECT_EQ(at(5, 3) && at(6, 3), c.middleLine) << "the border between the squares";
        EXPECT_FALSE(at(3, 3)) << "inside a square";
        EXPECT_FALSE(at(0, 0)) << "far outside";
        EXPECT_TRUE(at(4, 1) && at(4, 2)) << "the top edge";
    }
    // A later piece covers an earlier one: its colour decides.
    std::vector<Tri> covered;
    square(covered, 2, 2, 8, 1);
    square(covered, 2, 2, 8, 1);
    const auto once = PictureOutline::Trace(covered, {0, 12}, 1, 12, 12);
    square(covered, 2, 2, 8, 3);
    EXPECT_EQ(PictureOutline::Trace(covered, {0, 12}, 1, 12, 12), once);
    EXPECT_TRUE(PictureOutline::Trace({}, {0, 0}, 1, 0, 0).empty());
}

TEST(PictureOutlineTrace, EveryPixelOfEveryPieceIsFilledWhateverItsShape) {
    // Thin slivers, flat and steep edges, both windings and pieces past the box, against
    // a plain test of every pixel of the box.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-3, 27);
    std::vector<Tri> tris;
    for (uint32_t i = 1; i <= 80; ++i) {
        engine::Vec2 a{coord(random), coord(random)}, b{coord(random), coord(random)};
        engine::Vec2 c = i % 3 ? engine::Vec2{coord(random), coord(random)}
                               : a + (b - a) * 0.5f + engine::Vec2{0.05f, -0.03f};  // a sliver
        if (i % 7 == 0) c.y = b.y;                                                  // a flat edge
        if (i % 11 == 0) c.x = a.x;  // an upright edge
        tris.push_back({a, b, c, i % 5 + 1});
    }
    const int w = 24, h = 24;
    const engine::Vec2 origin{0, 24};
    std::vector<uint32_t> keys(static_cast<size_t>(w * h), 0);
    auto edge = [](engine::Vec2 a, engine::Vec2 b, float x, float y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    };
    for (const Tri& t : tris) {
        auto px = [&](engine::Vec2 p) { return engine::Vec2{p.x - origin.x, origin.y - p.y}; };
        const engine::Vec2 a = px(t.a), b = px(t.b), c = px(t.c);
        const float area = edge(a, b, c.x, c.y);
        if (std::fabs(area) < 1e-6f) continue;
        const float sign = area > 0 ? 1.0f : -1.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                if (edge(b, c, fx, fy) * sign >= 0 && edge(c, a, fx, fy) * sign >= 0 &&
                    edge(a, b, fx, fy) * sign >= 0)
                    keys[static_cast<size_t>(y * w + x)] = t.key;
            }
    }
    std::vector<uint8_t> expected(keys.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y * w + x);
            if (x + 1 < w && keys[i + 1] != keys[i]) expected[i] = expected[i + 1] = 255;
            if (y + 1 < h && keys[i + w] != keys[i]) expected[i] = expected[i + w] = 255;
        }
    EXPECT_EQ(PictureOutline::Trace(tris, origin, 1, w, h), expected);
}

TEST_F(GameplayTest, ALevelsHiddenPictureShowsItsOutlineUntilTheLevelIsLeft) {
    play(12);
    frames(2);  // the drawing is gathered and drawn in the frames after the start
    auto* outline = mgr().objParent->find("Outline")->getComponent<PictureOutline>();
    auto* sprite = outline->gameObject().getComponent<engine::SpriteRenderer>();
    ASSERT_NE(outline->sprite(), nullptr);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_LT(sprite->color.a, 0.5f) << "faint";
    // It covers the picture: every piece lies within the drawing's box.
    const engine::Bounds box = sprite->bounds();
    int inside = 0;
    for (auto* r : mgr().allNodes) {
        const engine::Vec2 c = r->bounds().center();
        inside += c.x >= box.min.x && c.x <= box.max.x && c.y >= box.min.y && c.y <= box.max.y;
    }
    EXPECT_GT(inside, static_cast<int>(mgr().allNodes.size() * 9 / 10));
    // Some of it is line and most of it is not.
    const auto* pixels =
        static_cast<const uint8_t*>(outline->sprite()->texture()->surface()->pixels);
    const int n = outline->sprite()->texture()->width() * outline->sprite()->texture()->height();
    int lit = 0;
    for (int i = 0; i < n; ++i) lit += pixels[i * 4 + 3] > 0;
    EXPECT_GT(lit, n / 100);
    EXPECT_LT(lit, n / 3);

    // Once the ball flies the drawing fades out and is not drawn; a new shot waiting
    // (a continue after a loss) brings it back.
    mgr().Session().Fire({0.6f, 0.8f});
    frames(10);
    EXPECT_GT(outline->Visibility(), 0.0f);
    EXPECT_LT(outline->Visibility(), 1.0f) << "fading";
    frames(30);
    EXPECT_EQ(outline->Visibility(), 0.0f);
    EXPECT_FALSE(sprite->enabled());
    mgr().GameContinue();
    frames(30);
    EXPECT_EQ(outline->Visibility(), 1.0f);
    EXPECT_TRUE(sprite->enabled());

    mgr().ReturnLobby();
    EXPECT_FALSE(sprite->enabled());
    EXPECT_EQ(outline->sprite(), nullptr);
}

TEST_F(GameplayTest, TheOutlineIsLeftOutOfTheLevelsFirstFrameAndShowsSoonAfter) {
    play(12);
    auto* outline = mgr().objParent->find("Outline")->getComponent<PictureOutline>();
    auto* sprite = outline->gameObject().getComponent<engine::SpriteRenderer>();
    outline->Build(mgr().allNodes);
    // The frame that asks for the drawing does not wait for it, nor shows the last one;
    // the next one gathers the pieces, the one after shows the drawing.
    EXPECT_EQ(outline->sprite(), nullptr);
    EXPECT_FALSE(sprite->enabled());
    frames(1);
    EXPECT_EQ(outline->sprite(), nullptr);
    frames(1);
    ASSERT_NE(outline->sprite(), nullptr);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_EQ(outline->Visibility(), 1.0f);
    // A level left before its drawing is taken shows none afterwards, whether it was
    // left before the pieces were gathered or while the drawing was under way.
    for (int wait : {0, 1}) {
        outline->Build(mgr().allNodes);
        frames(wait);
        outline->Clear();
        frames(2);
        EXPECT_EQ(outline->sprite(), nullptr) << wait;
    }
}

}  // namespace
