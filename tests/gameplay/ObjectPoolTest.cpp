/*
 * Checks pools of game objects copied from a template: first a single pool, then a named
 * collection of them, then the component that fills its pools from its own fields. An object moves
 * from the idle queue into use and back, and the tests follow it through the counts. The last test
 * feeds in templates whose copies would pool themselves and expects an error in place of endless
 * copying. Both fixtures make their own world the current one and clear that pointer before the
 * world is destroyed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/Errors.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "gameplay/DictionaryObjectPool.h"
#include "gameplay/GameplayCoreComponents.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/ObjectPoolMgr.h"

namespace {

class ObjectPoolTest : public ::testing::Test {
  protected:
    ObjectPoolTest() {
        engine::World::setCurrent(&world);
        prefab = world.createObject("ball");
        // The template object is inactive, so a spawned copy that is active was switched on by the
        // pool.
        prefab->setActive(false);
        container = world.createObject("Spawn");
    }
    ~ObjectPoolTest() override { engine::World::setCurrent(nullptr); }

    engine::World world;
    engine::GameObject* prefab = nullptr;
    engine::GameObject* container = nullptr;
};

// With no idle members, three spawns grow the pool to three. Despawning them together queues them
// in the order they were spawned, so the next three spawns return the same objects in that order
// and the total stays at 3.
TEST_F(ObjectPoolTest, MembersAreReusedFirstInFirstOut) {
    ObjectPool pool(prefab, container, 0);
    engine::GameObject* first = pool.Spawn({1, 2, 0});
    EXPECT_EQ(pool.CountAll(), 1) << "an empty idle queue grows the pool";
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->parent(), container);
    EXPECT_EQ(first->position().x, 1);
    engine::GameObject* second = pool.Spawn();
    engine::GameObject* third = pool.Spawn();

    EXPECT_TRUE(pool.DespawnAllActiveObjects());
    EXPECT_EQ(pool.CountInactive(), 3);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(pool.Spawn(), first);
    EXPECT_EQ(pool.Spawn(), second);
    EXPECT_EQ(pool.Spawn(), third);
    EXPECT_EQ(pool.CountAll(), 3);
}

TEST_F(ObjectPoolTest, DespawningTwiceOrAStrangerChangesNothing) {
    ObjectPool pool(prefab, container, 2);
    engine::GameObject* obj = pool.Spawn();
    EXPECT_TRUE(pool.Despawn(obj));
    // A second entry in the idle queue would make the count 3 and let one object be handed out
    // twice.
    EXPECT_FALSE(pool.Despawn(obj));
    EXPECT_EQ(pool.CountInactive(), 2);
    engine::GameObject* stranger = world.createObject("stranger");
    EXPECT_FALSE(pool.Despawn(stranger));
    EXPECT_TRUE(stranger->activeSelf()) << "an object not in use is left alone";
}

TEST_F(ObjectPoolTest, ObjectsDestroyedFromOutsideAreDropped) {
    ObjectPool pool(prefab, container, 2);
    engine::GameObject* idle = pool.DespawnedElements.front().get();
    world.destroyImmediate(idle);
    // The destroyed member is at the front of the queue; Spawn has to pass over it and use the
    // other one, which leaves a total of 1.
    engine::GameObject* spawned = pool.Spawn();
    EXPECT_NE(spawned, idle);
    EXPECT_EQ(pool.CountAll(), 1);

    engine::GameObject* other = pool.Spawn();
    world.destroyImmediate(spawned);
    EXPECT_TRUE(pool.Despawn(other));
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(ObjectPoolTest, AnEmptyTemplateIsRefusedWithAClearError) {
    try {
        // The braces matter: with parentheses this would declare a function instead of building a
        // pool.
        ObjectPool pool{PoolTemplate()};
        FAIL() << "no error";
    } catch (const engine::NullReference& e) {
        EXPECT_STREQ(e.what(), "the template parameter of the object pool can not be null");
    }
}

TEST_F(ObjectPoolTest, CollectionLookupAndRemoval) {
    DictionaryObjectPool pools;
    pools.AddObjectPool("Ball", prefab, container, 0);
    pools.AddObjectPool("Barrier", prefab, container, 0);
    // A missing name gives null, while a number out of range throws; removal by such a number just
    // returns false.
    EXPECT_EQ(pools["Missing"], nullptr);
    EXPECT_EQ(pools["Barrier"], &pools[1]);
    EXPECT_THROW(pools[5], engine::InvalidArgument);
    EXPECT_FALSE(pools.RemoveObjectPool(5));

    engine::Ref<engine::GameObject> ball(pools["Ball"]->Spawn());
    EXPECT_TRUE(pools.RemoveObjectPool("Ball", true));
    // Destruction is complete only after this flush. The Ref then reads as empty, which a raw
    // pointer could not show.
    world.flushDestroyed();
    EXPECT_FALSE(ball) << "destroyed with its pool";
    EXPECT_EQ(pools.size(), 1);
    EXPECT_EQ(pools["Ball"], nullptr);
}

TEST_F(ObjectPoolTest, TheManagerFillsItsPoolsFromATemplateAsset) {
    auto gate = engine::Template::parse(R"({"root": {"name": "gate"}})", "gate.json");
    // The fields are assigned inside the batch, and the pools must be full as soon as it ends,
    // with no frame run in between.
    world.beginBatch();
    auto* mgr = world.createObject("pools")->addComponent<ObjectPoolMgr>();
    mgr->Spawn = container;
    mgr->ball = prefab;
    mgr->barrier = gate;
    world.endBatch();

    EXPECT_EQ(container->position().z, 5);
    EXPECT_EQ(mgr->GetNumber(PoolType::Ball), ObjectPoolMgr::BallPoolSize);
    EXPECT_EQ(mgr->GetNumber(PoolType::Barrier), ObjectPoolMgr::BarrierPoolSize);
    engine::GameObject* g = mgr->GetObject(PoolType::Barrier);
    EXPECT_EQ(g->name(), "gate");
    EXPECT_TRUE((*mgr->BarrierPool()["Barrier"]).ContainsActive(g));
    EXPECT_EQ(mgr->ActiveObjects(PoolType::Barrier).size(), 1u);
    EXPECT_TRUE(mgr->PutObject(PoolType::Barrier, g));
    EXPECT_THROW(mgr->GetObject(PoolType::Mesh), engine::NullReference);
}

}  // namespace

// A pooled template whose copy builds a pool of itself would copy without end;
// it is refused with an error naming the template.
class PoolCycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameplayCoreComponents();
        engine::World::setCurrent(&world);
        root = std::filesystem::temp_directory_path() /
               ("brisko-pool-cycle-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        engine::Resources::instance().setRoot(root);
    }
    void TearDown() override {
        // The resource root is shared by the whole process, so later tests need it put back.
        engine::Resources::instance().setRoot("assets");
        std::filesystem::remove_all(root);
        engine::World::setCurrent(nullptr);
    }
    // Returns the message of a TemplateError, or an empty string when nothing is thrown; an error
    // of another type goes on to the test.
    std::string failure(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const engine::TemplateError& e) {
            return e.what();
        }
        return "";
    }
    engine::World world;
    std::filesystem::path root;
};

TEST_F(PoolCycleTest, APoolTemplateThatPoolsItselfIsRefused) {
    // The temporary stream is closed at the end of this statement, so the file is complete when it
    // is loaded.
    std::ofstream(root / "self.json") << R"({"root": {"name": "ball", "components": [
        {"type": "ObjectPoolMgr", "ball": {"resource": "self"}, "barrier": {"resource": "self"}}]}})";
    auto self = engine::Resources::instance().load<engine::Template>("self");
    ASSERT_NE(self, nullptr);
    const std::string viaAsset = failure([&] { ObjectPool pool(self, nullptr, 1); });
    EXPECT_NE(viaAsset.find("pool template '"), std::string::npos) << viaAsset;
    EXPECT_NE(viaAsset.find("self.json' contains a pool of itself"), std::string::npos) << viaAsset;

    // A scene object whose pool copies the object itself, placed outside it and inside it.
    auto scene = engine::Template::parse(R"({"roots": [
        {"name": "mgr", "components": [{"type": "ObjectPoolMgr", "ball": {"ref": "mgr"},
                                        "barrier": {"ref": "mgr"}}]}]})",
                                         "scene.json");
    // Each copy of mgr would bring a manager that copies mgr again; here it is the nesting limit
    // of 8 that ends the chain.
    const std::string viaObject = failure([&] { scene->instantiateAll(world); });
    EXPECT_NE(viaObject.find("nests pools more than 8 deep"), std::string::npos) << viaObject;
    auto inside = engine::Template::parse(R"({"roots": [
        {"name": "mgr", "components": [{"type": "ObjectPoolMgr", "Spawn": {"ref": "mgr/Spawn"},
            "ball": {"ref": "mgr"}, "barrier": {"ref": "mgr"}}], "children": [{"name": "Spawn"}]}]})",
                                          "inside.json");
    // Spawn is a child of mgr, so a copy would be placed under the very object being copied.
    const std::string intoItself = failure([&] { inside->instantiateAll(world); });
    EXPECT_NE(intoItself.find("cannot copy 'mgr' into itself"), std::string::npos) << intoItself;
}
