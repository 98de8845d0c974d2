// What the level flow controller finds and asks for when it is created, and the
// switch that shows or hides the whole playfield.

#include <gtest/gtest.h>

#include <string>

#include "GameplayFixture.h"
#include "engine/FramePacer.h"
#include "engine/Settings.h"
#include "services/DataFixture.h"

namespace {

class LevelStateTest : public DataFixture {
  protected:
    // The target rate is shared by the whole process and a created controller sets it to 60, so it
    // is put back to 0 for the tests that follow.
    ~LevelStateTest() override { engine::FramePacer::setTargetFrameRate(0); }
};

TEST_F(LevelStateTest, ACreatedControllerAsksForSixtyFramesAndWaitsAtHomeOnTheStoredLevel) {
    // Stored before the controller exists, because it takes its level from here when it is
    // created.
    engine::Settings::instance().setInt("Level", 7);
    auto* mgr = world.createObject("GameMgr")->addComponent<GameMgr>();
    EXPECT_EQ(engine::FramePacer::targetFrameRate(), 60);
    EXPECT_EQ(mgr->CurrentState(), GameState::HomePage);
    EXPECT_EQ(mgr->CurrentLevel(), 7);
    EXPECT_EQ(GameMgr::Instance(), mgr);
}

TEST_F(LevelStateTest, EveryPartOfThePlayfieldThatIsNotFoundIsLoggedWithItsPath) {
    struct Case {
        const char* children;  // below a root "环境", or nullptr for no such root
        std::vector<std::string> missing;
    };
    for (const Case& c : {Case{nullptr, {"Paddle", "Shape", "Spawn", "LineRender"}},
                          Case{"Shape", {"Paddle", "Spawn", "LineRender"}}}) {
        SCOPED_TRACE(c.children ? c.children : "no root");
        lines.clear();
        if (c.children) world.createObject(c.children, world.createObject("环境"));
        auto* mgr = world.createObject("GameMgr")->addComponent<GameMgr>();
        for (const auto& path : c.missing)
            EXPECT_TRUE(
                loggedContaining(engine::LogKind::Error, "查找失败，请检查路径是否正确" + path))
                << path;
        // One line per missing part and no other: four without the root, three when the root has
        // only its Shape child. The lines are cleared at the start of each round so that earlier
        // ones are not counted.
        EXPECT_EQ(lines.size(), c.missing.size());
        EXPECT_EQ(mgr->BallCntroller(), nullptr);
        EXPECT_EQ(mgr->spawnObject.get(), nullptr);
        EXPECT_EQ(mgr->lineRender.get(), nullptr);
        EXPECT_EQ(mgr->objParent.get() != nullptr, c.children != nullptr);
        mgr->ShowSceneObject(true);  // the parts that are missing are skipped
        // The pointers are copied first because destroying a root changes the list being walked.
        // Without this clearing, the next round would still find the old objects.
        std::vector<engine::GameObject*> roots;
        for (auto& root : world.roots()) roots.push_back(root.get());
        for (auto* root : roots) world.destroyImmediate(root);
    }
}

TEST_F(GameplayTest, ShowSceneObjectShowsAndHidesThePlayfieldAsOne) {
    std::vector<engine::GameObject*> parts = {mgr().lineRender.get(), &launcher().gameObject(),
                                              mgr().objParent.get(), mgr().spawnObject.get()};
    for (auto* p : parts) ASSERT_NE(p, nullptr);
    // Shown, hidden and shown again, so that both changes are covered whatever state the parts
    // began in.
    for (bool on : {true, false, true}) {
        mgr().ShowSceneObject(on);
        for (auto* p : parts) EXPECT_EQ(p->activeSelf(), on) << p->name();
    }
}

}  // namespace
