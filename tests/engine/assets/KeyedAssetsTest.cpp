// Keyed assets: operations complete on a later frame, failures complete with
// no result, catalogs resolve keys and labels, instances are tracked for
// release, scenes and packages load by key and folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/assets/AssetPackage.h"
#include "engine/assets/KeyedAssets.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test works on a small resource folder of its own on disk, with a template, a scene, a text
// and a catalog. KeyedAssets and Resources are shared singletons, so they are pointed at the
// folder beforehand and put back afterwards.
class KeyedAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running test's name is part of the folder name, so two tests of this fixture do not
        // share files. Whatever an interrupted run left there is removed first.
        root = fs::temp_directory_path() /
               ("keyed-assets-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        write("_UI/主界面.json", R"({"root": {"name": "Main", "position": [1, 2, 0]}})");
        write("scenes/Extra.json", R"({"roots": [{"name": "A"}, {"name": "B"}]})");
        write("notes.txt", "hello");
        // The first entry has both a key and a label, the second a label alone, so "ui" names two
        // assets and "MainWindow" one.
        write("catalog.json",
              R"({"entries": [ {"path": "_UI/主界面", "keys": ["MainWindow"], "labels": ["ui"]},
                                               {"path": "notes", "labels": ["ui"]} ]})");
        Resources::instance().setRoot(root);
        // Resetting after the root has changed makes each test start without a catalog; tests that
        // need one call initialize themselves.
        KeyedAssets::instance().reset();
        World::setCurrent(&world);
    }
    // The keyed assets are reset while the world is still current, and the folder is deleted last,
    // once the resource root no longer points into it.
    void TearDown() override {
        KeyedAssets::instance().reset();
        World::setCurrent(nullptr);
        Resources::instance().setRoot("assets");
        fs::remove_all(root);
    }
    void write(const std::string& path, const std::string& text) {
        // u8path reads the string as UTF-8, which the Chinese file name needs on platforms whose
        // native path encoding is different.
        fs::path p = root / fs::u8path(path);
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anything reads it.
        std::ofstream(p) << text;
    }
    // A tick lets waiting operations complete, then the world carries out delayed destruction.
    // Tests that release or unload objects need the second step to see them gone.
    void frame() {
        KeyedAssets::instance().tick();
        world.flushDestroyed();
    }
    // Runs exactly one frame and hands back the result, so any other operation still waiting moves
    // on as well. The checks are not fatal: after a failure the caller still receives whatever
    // result the handle holds.
    template <typename T>
    T done(AsyncOperationHandle<T> h) {
        frame();
        EXPECT_TRUE(h.isDone());
        EXPECT_EQ(h.status(), AsyncOperationStatus::Succeeded) << h.error();
        return h.result();
    }

    fs::path root;
    World world;
};

TEST_F(KeyedAssetsTest, LoadCompletesOnALaterFrameAndCallsBack) {
    // The text could be read at once, yet the operation stays unfinished, with status None and a
    // null result, until a frame has passed. Callers therefore have time to add their callback.
    auto h = KeyedAssets::instance().loadAsset<TextAsset>("notes");
    int calls = 0;
    h.completed += [&](AsyncOperationHandle<std::shared_ptr<TextAsset>>& d) {
        ++calls;
        EXPECT_EQ(d.result()->text(), "hello");
    };
    EXPECT_FALSE(h.isDone());
    EXPECT_EQ(h.status(), AsyncOperationStatus::None);
    EXPECT_EQ(h.result(), nullptr);
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(h.status(), AsyncOperationStatus::Succeeded);
    // A callback added to a finished operation runs at once.
    h.completed += [&](auto&) { ++calls; };
    EXPECT_EQ(calls, 2);
    // A further frame must not call either callback again, so the count stays at 2.
    frame();
    EXPECT_EQ(calls, 2);
}

TEST_F(KeyedAssetsTest, FailedOperationsCompleteWithNoResult) {
    struct Case {
        AsyncOperationHandle<std::shared_ptr<Template>> handle;
        const char* error;
    };
    // The three loads start while the array is being built, so the one frame below finishes them
    // together. They fail for different reasons: an unknown key, a known key whose asset is a text
    // and not a Template, and an explicit location with nothing behind it.
    Case cases[] = {
        {KeyedAssets::instance().loadAsset<Template>("Nowhere"), "no asset has the key 'Nowhere'"},
        {KeyedAssets::instance().loadAsset<Template>("notes"), "not of the requested type"},
        {KeyedAssets::instance().loadAsset<Template>(ResourceLocation{"X", "gone/away"}),
         "no asset at 'gone/away'"},
    };
    frame();
    for (auto& c : cases) {
        EXPECT_TRUE(c.handle.isDone());
        EXPECT_EQ(c.handle.status(), AsyncOperationStatus::Failed);
        EXPECT_EQ(c.handle.result(), nullptr);
        EXPECT_NE(c.handle.error().find(c.error), std::string::npos) << c.handle.error();
    }
    // Instantiating goes through the same type check: a text cannot become an object, so the
    // operation fails and its result is null.
    auto inst = KeyedAssets::instance().instantiate("notes");
    frame();
    EXPECT_EQ(inst.status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(inst.result(), nullptr);
    // A handle made by default has no operation behind it. Asking it for a result throws, unlike a
    // failed operation, which answers with an empty one.
    EXPECT_THROW(AsyncOperationHandle<int64_t>().result(), InvalidOperation);
}

TEST_F(KeyedAssetsTest, CatalogResolvesKeysAndLabelsAfterInitialisation) {
    // Before initialisation only the resource store's own paths are keys.
    EXPECT_TRUE(done(KeyedAssets::instance().loadResourceLocations("MainWindow")).empty());
    // Before this call an unknown key is no error for a location query: done() saw it succeed with
    // an empty list. Once the catalog is read, the same key loads the template.
    auto locator = done(KeyedAssets::instance().initialize());
    EXPECT_EQ(locator->locatorId(), "catalog");
    EXPECT_NE(done(KeyedAssets::instance().loadAsset<Template>("MainWindow")), nullptr);

    auto ui = done(KeyedAssets::instance().loadResourceLocations("ui"));
    // The locations come in catalog order, which is why index 1 is the notes entry. The size is
    // asserted first because of that indexing.
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_EQ(ui[1].internalId, "notes");
    // "MainWindow" matches one location and "ui" matches two; the intersection keeps the one they
    // share.
    auto both = done(KeyedAssets::instance().loadResourceLocations({"MainWindow", "ui"},
                                                                   MergeMode::Intersection));
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].internalId, "_UI/主界面");

    int seen = 0;
    auto texts = KeyedAssets::instance().loadAssets<TextAsset>("ui", [&](const auto&) { ++seen; });
    // This load is given two frames, one more than done() would allow, before its status is
    // checked.
    frame();
    frame();
    ASSERT_EQ(texts.status(), AsyncOperationStatus::Succeeded) << texts.error();
    ASSERT_EQ(texts.result().size(), 1u);  // the template under the label is not a text
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(done(KeyedAssets::instance().getDownloadSize("ui")) == 0);
}

TEST_F(KeyedAssetsTest, ReleaseInstanceAnswersOnlyForItsOwnTrackedInstances) {
    GameObject* first = done(KeyedAssets::instance().instantiate("_UI/主界面"));
    GameObject* second = done(KeyedAssets::instance().instantiate("_UI/主界面"));
    // The third argument is the world placement flag and the fourth turns tracking off, so this
    // instance exists in the world but KeyedAssets will not answer for it.
    GameObject* untracked =
        done(KeyedAssets::instance().instantiate("_UI/主界面", nullptr, false, false));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // The reference is compared with null after the object has been destroyed, which a raw pointer
    // could not show.
    Ref<GameObject> firstRef(first);
    GameObject* stranger = world.createObject("Stranger");

    // A false answer also means hands off: the stranger and the untracked instance are both still
    // alive at the end of the test.
    EXPECT_FALSE(KeyedAssets::instance().releaseInstance(stranger));
    EXPECT_FALSE(KeyedAssets::instance().releaseInstance(untracked));
    EXPECT_FALSE(KeyedAssets::instance().releaseInstance(nullptr));
    EXPECT_TRUE(KeyedAssets::instance().releaseInstance(first));
    // The object has not been flushed yet at this point, but the first release already took it off
    // the list, so the second is refused.
    EXPECT_FALSE(KeyedAssets::instance().releaseInstance(first));  // only once
    frame();
    EXPECT_EQ(firstRef, nullptr);
    EXPECT_FALSE(stranger->isDestroyed());
    EXPECT_FALSE(untracked->isDestroyed());
}

TEST_F(KeyedAssetsTest, InstancePlacementUnderAParent) {
    GameObject* parent = world.createObject("Parent");
    parent->setPosition({10, 0, 0});
    auto& keyed = KeyedAssets::instance();
    // The template sits at (1, 2, 0) and the parent at (10, 0, 0). Read as a local position that
    // gives (11, 2, 0) in the world; with the flag set, the template's position is itself the
    // world position and the parent's offset does not show.
    GameObject* local = done(keyed.instantiate("_UI/主界面", parent, false));
    GameObject* inWorld = done(keyed.instantiate("_UI/主界面", parent, true));
    // An explicit position replaces the template's and is meant in world space, so x is 3 and not
    // 13. The comparisons allow a small error because the values pass through floating point
    // conversions.
    GameObject* placed =
        done(keyed.instantiate("_UI/主界面", Vec3{3, 4, 0}, Quaternion::fromZDegrees(90), parent));
    EXPECT_EQ(local->parent(), parent);
    EXPECT_EQ(local->position(), (Vec3{11, 2, 0}));
    EXPECT_EQ(inWorld->position(), (Vec3{1, 2, 0}));
    EXPECT_NEAR(placed->position().x, 3, 1e-5);
    EXPECT_NEAR(placed->rotation(), 90, 1e-3);

    auto orphan = keyed.instantiate("_UI/主界面", world.createObject("Doomed"));
    // The parent is gone before the operation completes. Completion notices this and fails with a
    // message about the parent instead of placing the object elsewhere.
    world.destroyImmediate(world.findRoot("Doomed"));
    frame();
    EXPECT_EQ(orphan.status(), AsyncOperationStatus::Failed);
    EXPECT_NE(orphan.error().find("parent"), std::string::npos);
}

TEST_F(KeyedAssetsTest, AdditiveSceneLoadsAndUnloadsItsOwnRoots) {
    GameObject* keep = world.createObject("Keep");
    auto scene = done(KeyedAssets::instance().loadScene("scenes/Extra", LoadSceneMode::Additive));
    EXPECT_EQ(scene.rootObjects().size(), 2u);
    EXPECT_NE(world.findRoot("A"), nullptr);
    // Unloading removes the roots that came with this scene. Keep was in the world before the
    // additive load and has to survive.
    auto unload = KeyedAssets::instance().unloadScene(scene);
    frame();
    EXPECT_EQ(unload.status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(world.findRoot("A"), nullptr);
    EXPECT_EQ(world.findRoot("Keep"), keep);

    // With the last argument false the load itself succeeds, but findRoot does not see the scene's
    // roots until activate is called, and then without another frame.
    auto later =
        done(KeyedAssets::instance().loadScene("scenes/Extra", LoadSceneMode::Additive, false));
    EXPECT_EQ(world.findRoot("A"), nullptr);
    later.activate();
    EXPECT_NE(world.findRoot("A"), nullptr);
}

TEST_F(KeyedAssetsTest, PackageLoadsAFolderOnALaterFrame) {
    auto open = AssetPackage::loadFromFolderAsync("_UI");
    EXPECT_FALSE(open->isDone);
    frame();
    ASSERT_TRUE(open->isDone);
    // The request holds its asset through a base pointer, so the cast both reaches the package and
    // proves its type.
    auto pkg = std::dynamic_pointer_cast<AssetPackage>(open->asset);
    ASSERT_NE(pkg, nullptr);
    // Names in a package are relative to its folder and carry no extension.
    EXPECT_EQ(pkg->assetNames(), std::vector<std::string>{"主界面"});
    auto one = pkg->loadAssetAsync("主界面");
    // Both requests are made before the frame and finish in it. An unknown name still counts as
    // done; the null asset is the sign that nothing was found. A missing folder below behaves the
    // same way.
    auto none = pkg->loadAssetAsync("other");
    frame();
    EXPECT_NE(std::dynamic_pointer_cast<Template>(one->asset), nullptr);
    EXPECT_TRUE(none->isDone);
    EXPECT_EQ(none->asset, nullptr);

    auto missing = AssetPackage::loadFromFolderAsync("nothing-here");
    frame();
    EXPECT_TRUE(missing->isDone);
    EXPECT_EQ(missing->asset, nullptr);
}

TEST_F(KeyedAssetsTest, MalformedCatalogFailsInitialisationWithItsReason) {
    // The entry has a key but no path. The file is replaced after SetUp wrote the good one, so the
    // resource cache is cleared to keep an earlier copy from being used.
    write("catalog.json", R"({"entries": [ {"keys": ["X"]} ]})");
    Resources::instance().clearCache();
    auto h = KeyedAssets::instance().initialize();
    frame();
    EXPECT_EQ(h.status(), AsyncOperationStatus::Failed);
    // Entries are counted from 0, so the message points to the first one.
    EXPECT_NE(h.error().find("entry 0: needs a non-empty \"path\""), std::string::npos)
        << h.error();
}

}  // namespace
