// LoaderMgr: instantiation and loads through the default resource-store loader
// and the keyed loader, release of instances, keyed initialisation.

#include <gtest/gtest.h>

#include "engine/Template.h"
#include "framework/Game.h"
#include "services/LoaderComponents.h"
#include "services/LoaderMgr.h"
#include "services/loader/LoaderFixture.h"

using namespace engine;
using Vorn::LoaderMgr;

namespace {

class LoaderMgrTest : public LoaderFixture {
  protected:
    // The components and both assets are in place before the manager is added. The root's name
    // "Main" and its position (1, 2, 0) are relied on by the tests below.
    LoaderMgrTest() {
        registerLoaderComponents();
        asset("_UI/主界面.json", R"({"root": {"name": "Main", "position": [1, 2, 0]}})");
        asset("notes.txt", "hi");
        mgr = Game::AddMgr<LoaderMgr>();
    }
    LoaderMgr* mgr = nullptr;
};

TEST_F(LoaderMgrTest, CreatedFirstWithBothLoaders) {
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->gameObject().name(), "1:LoaderMgr");
    // The default loader is held through a base type, so the cast shows which kind was chosen.
    EXPECT_NE(dynamic_cast<Vorn::ResLoader*>(mgr->defaultLoader.get()), nullptr);
    EXPECT_NE(mgr->aa, nullptr);
}

TEST_F(LoaderMgrTest, WindowInstantiationGivesANewRootObjectEachTime) {
    // Both requests are made before either completes. They share the path but must not share the
    // object.
    auto a = mgr->Instantiate("_UI/主界面");
    auto b = mgr->Instantiate("_UI/主界面");
    EXPECT_FALSE(a.isDone());
    GameObject* first = await(a);
    GameObject* second = await(b);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->position(), (Vec3{1, 2, 0}));
    // Not the keyed system's own instance: the registry destroys it directly.
    EXPECT_FALSE(mgr->ReleaseInstance(first));
    EXPECT_FALSE(first->isDestroyed());
}

TEST_F(LoaderMgrTest, DontDestroyPlacesAnOrphanUnderTheManager) {
    GameObject* parent = world.createObject("Parent");
    parent->setPosition({10, 0, 0});
    // Without a parent the new object goes under the manager's own object. The next call names a
    // parent and is placed there instead.
    EXPECT_EQ(await(mgr->InstantiateDontDestroy("_UI/主界面"))->parent(), &mgr->gameObject());
    GameObject* local = await(mgr->InstantiateDontDestroy("_UI/主界面", nullptr, parent));
    GameObject* inWorld = await(mgr->Instantiate("_UI/主界面", nullptr, parent, true));
    GameObject* placed = await(mgr->Instantiate("_UI/主界面", nullptr, Vec3{3, 4, 0},
                                                Quaternion::fromZDegrees(90), parent));
    // The asset's position is taken relative to the parent at (10, 0, 0), so x becomes 10 + 1 =
    // 11. With the world flag set, the same asset stays at (1, 2, 0).
    EXPECT_EQ(local->position(), (Vec3{11, 2, 0}));
    EXPECT_EQ(inWorld->position(), (Vec3{1, 2, 0}));
    // An explicit position and rotation replace the asset's own and are world values. They pass
    // through float arithmetic, hence the tolerance.
    EXPECT_NEAR(placed->position().y, 4, 1e-5);
    EXPECT_NEAR(placed->rotation(), 90, 1e-3);
}

TEST_F(LoaderMgrTest, FailuresOfTheDefaultLoader) {
    // Three failures with three outcomes: a missing asset succeeds with null, an asset of another
    // type faults with InvalidCast, and instantiating a missing template faults with an exception
    // that names the path.
    auto missing = mgr->LoadAsync<TextAsset>("nothing");
    auto wrongType = mgr->LoadAsync<Template>("notes");
    auto noTemplate = mgr->Instantiate("nothing");
    for (int i = 0; i < 3; ++i) pump();
    ASSERT_TRUE(missing.isSucceeded());
    EXPECT_EQ(missing.result(), nullptr);
    EXPECT_THROW(wrongType.result(), InvalidCast);
    try {
        // A faulted task rethrows here, not at the call that created it.
        noTemplate.result();
        ADD_FAILURE() << "instantiated nothing";
    } catch (const NullReference& e) {
        EXPECT_NE(std::string(e.what()).find("'nothing'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(await(mgr->LoadAsync<TextAsset>("notes"))->text(), "hi");
}

// A component whose start fails, as one that misses a part it needs does.
struct Faulty : engine::Component {
    void onAwake() override { throw engine::InvalidOperation("Faulty: its part is not set"); }
};

// A window that cannot be made says why: nothing of that name, a file that is no
// template, bad JSON at its position, or a part that cannot start, with its file.
TEST_F(LoaderMgrTest, AWindowThatCannotBeMadeSaysWhy) {
    ComponentRegistry::global().add<Faulty>("Faulty");
    asset("_UI/cut.json", R"({"root": {"name": )");
    asset("_UI/list.json", "[1, 2]");
    asset("_UI/faulty.json", R"({"root": {"name": "F", "components": [{"type": "Faulty"}]}})");
    const std::pair<const char*, const char*> cases[] = {
        {"_UI/none", "no resource '_UI/none' in the assets folder"},
        {"_UI/cut", "cut.json: not valid JSON: parse error at line 1, column 19"},
        {"_UI/list", "list.json: a template needs a \"root\" object"},
        {"_UI/faulty", "faulty.json: Faulty: its part is not set"},
    };
    for (auto [key, why] : cases) {
        SCOPED_TRACE(key);
        auto made = mgr->Instantiate(key);
        for (int i = 0; i < 3; ++i) pump();
        try {
            made.result();
            ADD_FAILURE() << "instantiated";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
}

TEST_F(LoaderMgrTest, KeyedLoaderInstancesAreReleasedByTheManager) {
    // Passing a loader selects it for this call in place of the default one.
    GameObject* obj = await(mgr->Instantiate("_UI/主界面", mgr->aa.get()));
    ASSERT_NE(obj, nullptr);
    // The keyed loader answers null where the default one throws, both for the wrong type here and
    // for the missing template below. Callers that switch loaders have to check for null.
    EXPECT_EQ(await(mgr->LoadAsync<Template>("notes", mgr->aa.get())),
              nullptr);  // a failed keyed load
    EXPECT_EQ(await(mgr->Instantiate("nothing", mgr->aa.get())), nullptr);
    EXPECT_TRUE(mgr->ReleaseInstance(obj));
    step();
    EXPECT_EQ(world.findRoot("Main"), nullptr);
}

TEST_F(LoaderMgrTest, TheRegistryReleasesKeyedInstancesThroughTheLoaderAndDestroysTheRest) {
    // DestroySceneObject is called with a component, so this empty one gives the objects something
    // to pass.
    struct Marker : Component {};
    GameObject* keyed = await(mgr->Instantiate("_UI/主界面", mgr->aa.get()));
    GameObject* plain = await(mgr->Instantiate("_UI/主界面"));
    ASSERT_NE(keyed, nullptr);
    ASSERT_NE(plain, nullptr);
    // The references turn false once their object is destroyed, so they can be tested after the
    // frame step, when the raw pointers may no longer be used.
    Ref<GameObject> keyedRef(keyed), plainRef(plain);

    Game::DestroySceneObject(*keyed->addComponent<Marker>());
    EXPECT_FALSE(mgr->ReleaseInstance(keyed)) << "already released by the keyed asset system";
    Game::DestroySceneObject(*plain->addComponent<Marker>());
    step();
    EXPECT_FALSE(keyedRef);
    EXPECT_FALSE(plainRef);
}

TEST_F(LoaderMgrTest, AManagerWithoutItsDefaultLoaderFailsItsTasks) {
    // Built directly and not added through the registry, so no default loader was set up. The
    // calls themselves return normally and the tasks carry the error.
    LoaderMgr unwoken;
    auto load = unwoken.LoadAsync<TextAsset>("notes");
    auto made = unwoken.Instantiate("_UI/主界面");
    EXPECT_THROW(load.result(), InvalidOperation);
    EXPECT_THROW(made.result(), InvalidOperation);
}

TEST_F(LoaderMgrTest, InitiallizeAACallsOnInitedOnceAfterSuccessOnly) {
    int inited = 0;
    mgr->onInited.add([&] { ++inited; });
    mgr->InitiallizeAA();
    // Completion is reported in a later frame even when there is little to load. The second pump
    // shows that the callback is not repeated.
    EXPECT_EQ(inited, 0);
    pump();
    pump();
    EXPECT_EQ(inited, 1);

    asset("catalog.json", R"({"entries": 3})");
    // The reset makes the next initialisation start over and read the new catalog, whose "entries"
    // is a number and not an array. It fails, so the callback count stays at 1.
    KeyedAssets::instance().reset();
    mgr->InitiallizeAA();
    pump();
    EXPECT_EQ(inited, 1);
    EXPECT_TRUE(loggedContaining(LogKind::Error, "needs an \"entries\" array"));
}

TEST_F(LoaderMgrTest, ForwardsKeyedOperations) {
    asset("catalog.json", R"({"entries": [{"path": "notes", "keys": ["Notes"]}]})");
    // The load and the size query are issued before initialisation has finished, and a single pump
    // completes all three.
    auto init = mgr->Initialize();
    auto text = mgr->LoadAsset<TextAsset>("Notes");
    auto size = mgr->GetDownloadSize("Notes");
    pump();
    EXPECT_EQ(init.result()->locatorId(), "catalog");
    EXPECT_EQ(text.result()->text(), "hi");
    EXPECT_EQ(size.result(), 0);
    EXPECT_EQ(mgr->ResourceLocators().size(), 2u);
    EXPECT_EQ(mgr->StreamingAssetsSubFolder(), "aa");
    EXPECT_EQ(&mgr->ResourceManager(), &Resources::instance());
    EXPECT_EQ(mgr->ResolveInternalId("x/y"), "x/y");
    EXPECT_EQ(KeyedAssets::instance().heldAssetCount(), 1u);
    // Releasing by the task that delivered the asset gives up the hold taken by the load, so the
    // count goes from 1 back to 0.
    mgr->Release(text);
    EXPECT_EQ(KeyedAssets::instance().heldAssetCount(), 0u);
}

}  // namespace
