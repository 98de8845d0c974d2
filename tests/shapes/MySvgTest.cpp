// Shape pieces: how many, which carry colliders and where, the corner transform,
// naming, materials in shared and gradient mode, and removal.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShapeFixture.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/EdgeFringe.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

class MySvgTest : public ShapeFixture {
  protected:
    // One shape object holding an MySvg built from `d`, under an importer of `scaler`.
    MySvg* build(const SVGTest::Data& d, bool closing, std::shared_ptr<MySvgSettings> s = nullptr,
                 float scaler = 100) {
        MySvgImporter* imp = importer({}, scaler);
        if (!s)
            s = std::make_shared<MySvgSettings>(material({1, 0, 0, 1}), false, Color{0, 1, 0, 1});
        GameObject* o = MySvg::CreateChild(imp->gameObject(), d.name + ":0");
        auto* svg = o->addComponent<MySvg>();
        svg->SetSvg(0, imp, d, s, 4, closing, imp->pm2D, false);
        return svg;
    }
    static GameObject& piece(MySvg* svg, size_t i) { return svg->children.at(i)->gameObject(); }
};

struct PieceCase {
    int points;
    bool closing;
    std::vector<bool> colliders;  // per built piece, in build order
};

TEST_F(MySvgTest, PieceCountsAndColliders) {
    const PieceCase cases[] = {
        {4, false, {true}},
        {5, false, {true, false}},
        {8, false, {true, false, true, false, true}},
        {3, false, {}},
        {6, true, {true, false, true, true}},  // three regular pieces and the closing one
        {2, true, {true}},
        {1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + (c.closing ? " points, closing" : " points"));
        std::vector<Vec2> pts = ladder((c.points + 1) / 2);
        pts.resize(c.points);
        MySvg* svg = build(record("p", pts), c.closing);
        ASSERT_EQ(svg->children.size(), c.colliders.size());
        EXPECT_TRUE(svg->isInited);
        EXPECT_EQ(svg->Groups, 4);
        for (size_t i = 0; i < c.colliders.size(); ++i) {
            GameObject& o = piece(svg, i);
            auto* col = o.getComponent<CircleCollider2D>();
            EXPECT_EQ(col != nullptr, c.colliders[i]) << "piece " << i;
            EXPECT_FALSE(svg->children[i]->enabled()) << "pieces start hidden";
            EXPECT_EQ(o.localScale(), Vec3(1, -1, 1));
            EXPECT_EQ(o.parent(), &svg->gameObject());
            auto* mesh = o.getComponent<MeshFilter>()->mesh.get();
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh->vertices().size(), 4u);
            bool closingPiece = c.closing && i + 1 == c.colliders.size();
            EXPECT_EQ(mesh->indices(), closingPiece ? std::vector<int>({3, 2, 0, 1, 3, 0})
                                                    : std::vector<int>({0, 3, 1, 0, 2, 3}));
            if (!col) continue;
            EXPECT_TRUE(o.compareTag("Shape"));
            EXPECT_FALSE(col->isTrigger());
            // Regular pieces bounce with the level's material; the closing piece keeps the default.
            if (closingPiece)
                EXPECT_EQ(col->sharedMaterial(), nullptr);
            else
                EXPECT_EQ(col->sharedMaterial(), svg->pm2D);
        }
    }
}

TEST_F(MySvgTest, CollidersSitOnTheirPieces) {
    // Square and thin cells, away from the origin, so a wrong offset sign shows.
    std::vector<Vec2> pts = {{10, 20}, {10, 21}, {11, 20}, {11, 21}, {14, 20}, {14, 20.25f}};
    MySvg* svg = build(record("p", pts), false, nullptr, 10);
    for (size_t i : {size_t{0}, size_t{2}}) {
        SCOPED_TRACE(i);
        GameObject& o = piece(svg, i);
        auto* col = o.getComponent<CircleCollider2D>();
        ASSERT_NE(col, nullptr);
        Bounds b = svg->children[i]->bounds();
        ColliderShape s = col->shapeIn(BodyFrame{});
        ASSERT_EQ(s.kind, ColliderShape::Kind::Circle);
        EXPECT_NEAR(s.center.x, b.center().x, 1e-5f);
        EXPECT_NEAR(s.center.y, b.center().y, 1e-5f);
        // 0.85 of the mean half side: inside a square cell, not far past a thin one.
        Vec2 size = b.size();
        EXPECT_NEAR(s.radius, 0.85f * (size.x + size.y) / 4, 1e-5f);
        EXPECT_LT(s.radius, std::max(size.x, size.y) / 2);
    }
    // The first cell is 0.1 x 0.1 world units, centred at (1.05, -2.05).
    ColliderShape first = piece(svg, 0).getComponent<CircleCollider2D>()->shapeIn(BodyFrame{});
    EXPECT_NEAR(first.center.x, 1.05f, 1e-5f);
    EXPECT_NEAR(first.center.y, -2.05f, 1e-5f);
}

TEST_F(MySvgTest, CornersAreScaledRecordPointsDrawnWithYUp) {
    SVGTest::Data d = record("p", {{100, 50}, {0, 0}, {100, 0}, {0, 50}});
    MySvg* svg = build(d, false, nullptr, 6);
    GameObject& o = piece(svg, 0);
    const auto& v = o.getComponent<MeshFilter>()->mesh->vertices();
    EXPECT_NEAR(v[0].x, 6, 1e-5f);
    EXPECT_NEAR(v[0].y, 3, 1e-5f);
    EXPECT_EQ(v[0].z, 0);
    Vec2 drawn = o.transformPoint(v[0].xy());
    EXPECT_NEAR(drawn.x, 6, 1e-5f);
    EXPECT_NEAR(drawn.y, -3, 1e-5f);

    // The record's transform applies first, translation included, then the scale.
    d.worldTransform = SVGTest::MyMatrix2D::Translate({10, -50});
    MySvg* moved = build(d, false, nullptr, 6);
    Vec3 c = moved->TransformPoint({100, 50});
    EXPECT_NEAR(c.x, 6.6f, 1e-5f);
    EXPECT_NEAR(c.y, 0, 1e-5f);
}

TEST_F(MySvgTest, PiecesAreNamedAfterTheirShapeAndIndex) {
    MySvg* svg = build(record("leaf", ladder(3)), true);
    std::vector<std::string> names;
    for (auto& r : svg->children) names.push_back(r->gameObject().name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"leaf:0-[0]", "leaf:0-[1]", "leaf:0-[2]", "AABBCCC"}));
}

TEST_F(MySvgTest, SharedMaterialTakesTheShapeColour) {
    auto mat = material({1, 0, 0, 1});
    auto a = std::make_shared<MySvgSettings>(mat, false, Color{0, 1, 0, 1});
    MySvg* svg = build(record("p", ladder(3)), false, a);
    for (auto& r : svg->children) EXPECT_EQ(r->sharedMaterial(), mat);
    EXPECT_EQ(mat->getColor("_ColorOne"), Color(0, 1, 0, 1));
    EXPECT_FALSE(svg->children[0]->hasPropertyBlock());

    // A second shape on the same material recolours the first one too.
    auto b = std::make_shared<MySvgSettings>(mat, false, Color{0, 0, 1, 1});
    build(record("q", ladder(2)), false, b);
    EXPECT_EQ(svg->children[0]->sharedMaterial()->getColor("_ColorOne"), Color(0, 0, 1, 1));
}

TEST_F(MySvgTest, GradientPiecesOwnTheirMaterialAndStrength) {
    auto mat = material({1, 0, 0, 1});
    auto s = std::make_shared<MySvgSettings>(mat, true, Color{0, 1, 0, 1});
    MySvg* svg = build(record("p", ladder(4)), true, s);  // 8 points: 5 pieces and the closing one
    ASSERT_EQ(svg->children.size(), 6u);
    EXPECT_EQ(mat->getColor("_ColorOne"), Color(1, 0, 0, 1))
        << "gradient shapes leave the colour alone";
    std::vector<const Material*> seen;
    for (size_t k = 0; k < svg->children.size(); ++k) {
        auto& r = svg->children[k];
        ASSERT_NE(r->sharedMaterial(), nullptr);
        EXPECT_NE(r->sharedMaterial(), mat);
        EXPECT_EQ(r->sharedMaterial()->getColor("_ColorOne"), Color(1, 0, 0, 1));
        seen.push_back(r->sharedMaterial().get());
        MaterialPropertyBlock block;
        r->getPropertyBlock(block);
        float expected = k + 1 == svg->children.size() ? 1.0f : static_cast<float>(k) / 8.0f;
        EXPECT_FLOAT_EQ(block.getFloat("_Strength").value_or(-1), expected) << "piece " << k;
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "one instance per renderer";
}

TEST_F(MySvgTest, DeleteChildrenRemovesPiecesAtTheEndOfTheFrame) {
    MySvg never;
    never.DeleteChildren();
    EXPECT_TRUE(never.children.empty());

    MySvg* svg = build(record("p", ladder(3)), false);
    GameObject& shape = svg->gameObject();
    ASSERT_EQ(shape.childCount(), 3u);
    // Rebuilding starts from scratch.
    svg->SetSvg(0, svg->parent.get(), svg->svgTest, svg->settings, 4, false, svg->pm2D, true);
    EXPECT_EQ(svg->children.size(), 3u);
    EXPECT_TRUE(svg->children[0]->enabled());
    world.flushDestroyed();
    EXPECT_EQ(shape.childCount(), 3u);
    svg->DeleteChildren();
    EXPECT_TRUE(svg->children.empty());
    world.flushDestroyed();
    EXPECT_EQ(shape.childCount(), 0u);
}

TEST_F(MySvgTest, SoftEdgesGoOnTheRungsWhereTheStripEnds) {
    // Ladders of 1 to 4 cells: the inner rungs are shared by two cells, so only the
    // first and the last rung are on the outline.
    for (int rungs = 2; rungs <= 5; ++rungs) {
        MySvg* svg = build(record("p", ladder(rungs)), false);
        // One fringe for the picture, on the importer's object.
        auto* fringe = svg->parent->gameObject().getComponent<EdgeFringe>();
        ASSERT_NE(fringe, nullptr);
        EXPECT_EQ(fringe->edgeCount(), 2u) << rungs << " rungs";
        svg->DeleteChildren();
        EXPECT_EQ(fringe->edgeCount(), 0u);
    }
}

}  // namespace
