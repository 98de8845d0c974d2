// A shipped level template: parsing it and building its picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ShapeFixture.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/physics/Collider2D.h"

using namespace engine;

namespace {

// Points the resource root at the source tree's assets for the length of one test. Resources is a
// single shared instance, so the old root is saved before the change and put back afterwards;
// otherwise later tests in the same process would load from here.
class LevelImportTest : public ShapeFixture {
  protected:
    LevelImportTest() : previousRoot_(Resources::instance().root()) {
        Resources::instance().setRoot(std::filesystem::path(BRISKO_SOURCE_DIR) / "assets");
    }
    ~LevelImportTest() override { Resources::instance().setRoot(previousRoot_); }

    std::filesystem::path previousRoot_;
};

TEST_F(LevelImportTest, FirstLevelBuildsHiddenPiecesWithCollidersOnEvenOnes) {
    auto level = Resources::instance().load<Template>("Levels/1");
    ASSERT_NE(level, nullptr);
    GameObject* root = level->instantiate(world);
    auto* imp = root->getComponent<MySvgImporter>();
    ASSERT_NE(imp, nullptr);
    ASSERT_TRUE(imp->svgTest);
    const auto& records = imp->svgTest->dtArr;
    // A picture with a single shape gets an extra closing piece, which would break the piece count
    // checked below.
    ASSERT_GT(records.size(), 1u);
    ASSERT_FALSE(imp->ObjectPositions.empty());
    ASSERT_NE(imp->pm2D, nullptr);
    EXPECT_FLOAT_EQ(imp->pm2D->bounciness, 1);

    // The group has to be set before the import, which copies it into the shapes it builds.
    imp->SetGroup(5);
    imp->ImportSVG();
    ASSERT_EQ(imp->svgs.size(), records.size());
    EXPECT_EQ(imp->Groups, 5);
    Bounds picture;
    for (size_t i = 0; i < records.size(); ++i) {
        MySvg* svg = imp->svgs[i].get();
        ASSERT_NE(svg, nullptr);
        EXPECT_EQ(svg->gameObject().name(), records[i].name + ":" + std::to_string(i));
        // A record of n points gives n - 3 regular pieces, so 8 points give 5. The subtraction is
        // unsigned and only makes sense from three points up.
        ASSERT_EQ(svg->children.size(), records[i].Vertices.size() - 3);
        for (size_t k = 0; k < svg->children.size(); ++k) {
            MeshRenderer* r = svg->children[k].get();
            ASSERT_NE(r, nullptr);
            EXPECT_FALSE(r->enabled());
            auto* col = r->gameObject().getComponent<CircleCollider2D>();
            // Pieces 0, 2, 4 and so on carry a collider and the odd ones none. The renderers are
            // disabled at this point, so colliders exist whether or not the piece is shown.
            ASSERT_EQ(col != nullptr, k % 2 == 0) << svg->gameObject().name() << " piece " << k;
            Bounds b = r->bounds();
            if (col) {
                EXPECT_FALSE(col->isTrigger());
                EXPECT_EQ(col->sharedMaterial(), imp->pm2D);
                ColliderShape s = col->shapeIn(BodyFrame{});
                EXPECT_GT(s.radius, 0.01f);
                // Half the longer side is the upper limit, so the circle cannot reach past the
                // piece along its longer axis.
                EXPECT_LT(s.radius, std::max(b.size().x, b.size().y) / 2);
                EXPECT_NEAR(s.center.x, b.center().x, 1e-4f);
                EXPECT_NEAR(s.center.y, b.center().y, 1e-4f);
            }
            picture.encapsulate(b.min);
            picture.encapsulate(b.max);
        }
    }
    // The picture is centred on the level object.
    EXPECT_NEAR(picture.center().x, 0, 0.05f);
    EXPECT_NEAR(picture.center().y, 0, 0.05f);
    // Without a minimum width, a picture collapsed to a point at the origin would pass the
    // centring checks.
    EXPECT_GT(picture.size().x, 4.0f);
}

// The check the game runs before building a level sees exactly the pieces the
// import builds: the built pieces' box passes, any tighter rectangle fails.
TEST_F(LevelImportTest, PictureCheckMatchesTheBuiltPieces) {
    for (int n : {1, 57, 113}) {
        SCOPED_TRACE("level " + std::to_string(n));
        auto level = Resources::instance().load<Template>("Levels/" + std::to_string(n));
        ASSERT_NE(level, nullptr);
        GameObject* root = level->instantiate(world);
        auto* imp = root->getComponent<MySvgImporter>();
        const Vec3 at = imp->ObjectPositions.at(0);
        imp->ImportSVG();
        // The pieces are children of the root, so moving it after the import carries them along,
        // and the bounds measured below are those at the level's stored position.
        root->setPosition(at);
        Bounds built;
        int pieces = 0;
        for (auto& svg : imp->svgs)
            for (auto& r : svg->children) {
                built.encapsulate(r->bounds().min);
                built.encapsulate(r->bounds().max);
                ++pieces;
            }
        // The root goes back to the origin so that CheckPicture has to work from the position it
        // is given, not from where the object happens to stand.
        root->setPosition({0, 0, 0});
        // A small margin keeps float rounding between the measured box and the computed one from
        // failing the matching case.
        const Vec2 pad{1e-3f, 1e-3f};
        MySvgImporter::PictureCheck ok = imp->CheckPicture(at, built.min - pad, built.max + pad);
        EXPECT_EQ(ok.error, "");
        EXPECT_EQ(ok.pieces, pieces);
        // Each pass moves one side 0.01 inside the built box, in the order left, right, bottom,
        // top. The other three keep their margin, so an error can only come from the side that was
        // moved.
        for (int side = 0; side < 4; ++side) {
            Vec2 min = built.min - pad, max = built.max + pad;
            if (side == 0) min.x = built.min.x + 0.01f;
            if (side == 1) max.x = built.max.x - 0.01f;
            if (side == 2) min.y = built.min.y + 0.01f;
            if (side == 3) max.y = built.max.y - 0.01f;
            EXPECT_NE(imp->CheckPicture(at, min, max).error, "") << "side " << side;
        }
        // Removed at once, not at the end of the frame, so the next level is built in a world
        // without this one.
        world.destroyImmediate(root);
    }
}

// Every shipped level lies inside the playfield the game checks.
TEST_F(LevelImportTest, EveryShippedLevelPassesThePictureCheck) {
    for (int n = 1; n <= 113; ++n) {
        auto level = Resources::instance().load<Template>("Levels/" + std::to_string(n));
        ASSERT_NE(level, nullptr) << n;
        GameObject* root = level->instantiate(world);
        auto* imp = root->getComponent<MySvgImporter>();
        // No import has run here: the check works on a level whose pieces are not built. The
        // playfield is 6.4 wide and 8.8 high and reaches further up than down.
        auto check = imp->CheckPicture(imp->ObjectPositions.at(0), {-3.2f, -4.0f}, {3.2f, 4.8f});
        EXPECT_EQ(check.error, "") << "level " << n;
        EXPECT_GE(check.pieces, 300) << "level " << n;
        world.destroyImmediate(root);
    }
}

TEST_F(LevelImportTest, CreatedWhileRunningPicturesStartHidden) {
    // The importer refers to its record store by object name and component type, and the store is
    // a child declared later in the same template.
    Json t = Json::parse(R"({"root": {"name": "L", "components": [
        {"type": "MySvgImporter", "isShow": true, "scaler": 10,
         "svgTest": {"ref": "Store", "component": "SVGTest"}}],
      "children": [{"name": "Store", "components": [{"type": "SVGTest", "dtArr": [
        {"name": "a", "centerOffset": [0, 0], "Vertices": [0, 0, 0, 1, 1, 0, 1, 1],
         "Indices": [], "Color": [1, 0, 0, 1], "worldTransform": [1, 0, 0, 1, 0, 0]},
        {"name": "b", "centerOffset": [0, 0], "Vertices": [0, 0, 0, 1, 1, 0, 1, 1],
         "Indices": [], "Color": [1, 0, 0, 1], "worldTransform": [2, 0, 0, 2, 0, 0]}]}]}]}})");
    GameObject* root = Template::fromJson(t, "inline.json")->instantiate(world);
    auto* imp = root->getComponent<MySvgImporter>();
    // The template asks for isShow true, yet the instantiated importer holds false, and the pieces
    // it then builds are disabled.
    EXPECT_FALSE(imp->isShow);
    imp->ImportSVG();
    ASSERT_EQ(imp->svgs.size(), 2u);
    EXPECT_FALSE(imp->svgs[0]->children[0]->enabled());
    // The second record's matrix starts with 2, which must arrive in m00 of the second shape's own
    // copy of the data.
    EXPECT_EQ(imp->svgs[1]->svgTest.worldTransform.m00, 2);
}

TEST_F(LevelImportTest, MalformedMatrixIsNamedInTheError) {
    // The matrix has five numbers where six are needed.
    Json t = Json::parse(R"({"root": {"name": "L", "components": [{"type": "SVGTest", "dtArr": [
        {"name": "a", "worldTransform": [1, 0, 0, 1, 0]}]}]}})");
    try {
        // Parsing and instantiating are both inside the try, so the test does not depend on which
        // of them reports the error.
        Template::fromJson(t, "bad.json")->instantiate(world);
        FAIL() << "a five-number matrix was accepted";
    } catch (const TemplateError& e) {
        std::string what = e.what();
        // The message has to give both the file and the field, so that a broken level can be
        // traced from the text alone.
        EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find("worldTransform"), std::string::npos) << what;
    }
}

}  // namespace
