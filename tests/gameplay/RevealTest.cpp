// Grouping the picture's pieces and revealing one group per physics step.

#include "GameplayFixture.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/MeshRenderer.h"
#include "shapes/MySvgImporter.h"

namespace {

class RevealTest : public GameplayTest {
  protected:
    void SetUp() override {
        GameplayTest::SetUp();
        play(1);
    }
    // Cuts the piece list to its first `pieces` entries, groups them and returns the group sizes.
    // The full list is put back afterwards, but Groups and groupObjs keep the values of this call.
    // `pieces` must not exceed the list's length, hence the size check before the first use.
    std::vector<size_t> regroup(size_t pieces, int groups) {
        std::vector<engine::MeshRenderer*> all = mgr().allNodes;
        mgr().allNodes.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(pieces));
        mgr().svgImporter->Groups = groups;
        mgr().SetObjToGroup();
        std::vector<size_t> sizes;
        for (auto& g : mgr().groupObjs) sizes.push_back(g.size());
        mgr().allNodes = all;
        return sizes;
    }
};

TEST_F(RevealTest, GroupsAreConsecutiveRunsAndTheLastTakesTheRest) {
    ASSERT_GE(mgr().allNodes.size(), 10u);
    // 10 / 3 gives runs of 3 and the last group takes the odd piece; 2 / 3 gives 0, so the last
    // group takes both.
    EXPECT_EQ(regroup(10, 3), (std::vector<size_t>{3, 3, 4}));
    EXPECT_EQ(regroup(2, 3), (std::vector<size_t>{0, 0, 2}));
    // A level without a usable group count plays as one group instead of dividing by zero.
    EXPECT_EQ(regroup(5, 0), (std::vector<size_t>{5}));
}

TEST_F(RevealTest, OneGroupPerPhysicsStepWithProgressInWholePercent) {
    ASSERT_EQ(mgr().groupObjs.size(), 4u);
    auto& first = mgr().groupObjs[0];
    auto& second = mgr().groupObjs[1];
    mgr().ShowShape(&first[0]->gameObject(), {0, 0, 0});
    mgr().ShowShape(&second[0]->gameObject(), {0, 0, 0});  // same step: ignored
    EXPECT_EQ(progress, (std::vector<int32_t>{25}));
    for (auto* r : first) {
        EXPECT_TRUE(r->enabled());
        // Shown pieces stop nothing: their colliders are out of the physics.
        if (auto* c = r->gameObject().getComponent<engine::CircleCollider2D>()) {
            EXPECT_FALSE(c->enabled());
        }
    }
    EXPECT_FALSE(second[0]->enabled());
    EXPECT_FALSE(mgr().CheckGameOver());

    mgr().onFixedUpdate();
    mgr().Session().showedGroups = 0;
    mgr().svgImporter->Groups = 3;
    mgr().SetObjToGroup();
    mgr().ShowShape(&mgr().groupObjs[1][0]->gameObject(), {0, 0, 0});
    EXPECT_EQ(progress.back(), 33);
}

TEST_F(RevealTest, CompleteWhenEveryPieceIsShown) {
    for (auto* r : mgr().allNodes) r->setEnabled(true);
    EXPECT_TRUE(mgr().CheckGameOver());
    // With no pieces there is none left hidden, so an empty list also counts as complete.
    mgr().allNodes.clear();
    EXPECT_TRUE(mgr().CheckGameOver());
}

}  // namespace
