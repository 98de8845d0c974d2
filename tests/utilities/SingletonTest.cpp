// Component singletons: the creation and destruction hooks, lookup and
// automatic creation, and the errors of each misuse.

#include <gtest/gtest.h>

#include <string>

#include "engine/Template.h"
#include "engine/World.h"
#include "utilities/SceneSingleton.h"
#include "utilities/Singleton.h"

using namespace Vorn::Core;

namespace {

SingletonAttribute attribute(bool persistent, bool automatic,
                             std::optional<std::string> name = std::nullopt) {
    SingletonAttribute a;
    a.Persistent = persistent;
    a.Automatic = automatic;
    a.Name = std::move(name);
    return a;
}

// Self is the derived class itself, so the hook receives the concrete type, and Holder selects one
// singleton per program or one per scene. The cast is valid only if Self derives from Announcing
// with Self as its argument.
template <template <typename> class Holder, typename Self>
class Announcing : public engine::Component {
  public:
    // Called during addComponent, so a rejected second instance shows up as an exception from that
    // very call.
    void onAwake() override { Holder<Self>::Awake(static_cast<Self&>(*this)); }
};

class Manual : public Announcing<Singleton, Manual> {};
class Auto : public Announcing<Singleton, Auto> {
  public:
    static SingletonAttribute singletonAttribute() { return attribute(true, true, "AutoMade"); }
};
class PerScene : public Announcing<SceneSingleton, PerScene> {};
class PerSceneAuto : public Announcing<SceneSingleton, PerSceneAuto> {
  public:
    static SingletonAttribute singletonAttribute() { return attribute(false, true); }
};
// Does not announce itself, because no instance is created: the test needs only its contradictory
// attribute.
class PerScenePersistent : public engine::Component {
  public:
    static SingletonAttribute singletonAttribute() { return attribute(true, true); }
};

}  // namespace

// The expected messages say 'Manual', not 'Tests.Manual', so they use only the part after the dot.
VORN_TYPE_NAME(Manual, "Tests.Manual")
VORN_TYPE_NAME(PerScene, "Tests.PerScene")
VORN_TYPE_NAME(PerScenePersistent, "Tests.PerScenePersistent")

namespace {

class SingletonTest : public ::testing::Test {
  protected:
    // The record of live singletons is static and outlasts a test. Without the resets it could
    // still point to components of a world already destroyed.
    SingletonTest() {
        engine::World::setCurrent(&world);
        Singleton<Manual>::Reset();
        Singleton<Auto>::Reset();
        SceneSingleton<PerScene>::Reset();
        SceneSingleton<PerSceneAuto>::Reset();
    }
    ~SingletonTest() override { engine::World::setCurrent(nullptr); }

    template <typename F>
    static std::string errorOf(F&& f) {
        // Only InvalidOperation is turned into text; any other exception escapes and fails the
        // test. A call that succeeds gives "no error", which then shows up in the failed
        // comparison.
        try {
            f();
        } catch (const engine::InvalidOperation& e) {
            return e.what();
        }
        return "no error";
    }

    engine::World world;
};

TEST_F(SingletonTest, HooksAcceptTheFirstInstanceAndRejectASecond) {
    auto* first = world.createObject("A")->addComponent<Manual>();
    EXPECT_TRUE(Singleton<Manual>::instantiated());
    EXPECT_EQ(Singleton<Manual>::instance(), first);
    Singleton<Manual>::Awake(*first);  // again: nothing
    EXPECT_EQ(errorOf([&] { world.createObject("B")->addComponent<Manual>(); }),
              "More than one 'Manual' singleton in the scene.");
    // Never added to an object and never awakened, so it is not the registered instance. Its
    // rejection must leave first in place.
    Manual stray;
    EXPECT_EQ(errorOf([&] { Singleton<Manual>::OnDestroy(stray); }),
              "Trying to destroy invalid instance of 'Manual' singleton.");
    EXPECT_EQ(Singleton<Manual>::instance(), first);
    Singleton<Manual>::OnDestroy(*first);
    EXPECT_FALSE(Singleton<Manual>::instantiated());
}

TEST_F(SingletonTest, LookupFindsCreatesOrNamesWhatIsWrong) {
    // Manual declares no attribute, so a lookup does not create an instance and reports it as
    // missing.
    EXPECT_EQ(errorOf([] { Singleton<Manual>::instance(); }),
              "Missing 'Manual' singleton in the scene.");

    Auto* made = Singleton<Auto>::instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "AutoMade");
    // Loads a scene without any objects; an object that was not persistent would be gone
    // afterwards.
    world.loadScene(*engine::Template::parse(R"({"roots": []})", "next.json"));
    EXPECT_EQ(Singleton<Auto>::instance(), made);  // persistent: it survived the scene change
}

TEST_F(SingletonTest, SceneSingletonsAreOnePerScene) {
    engine::World other;
    auto* here = world.createObject("A")->addComponent<PerScene>();
    // Registered under the world it was created in, although the fixture's world is the current
    // one.
    auto* there = other.createObject("B")->addComponent<PerScene>();
    EXPECT_EQ(SceneSingleton<PerScene>::InstanceIn(&world), here);
    EXPECT_EQ(SceneSingleton<PerScene>::InstanceIn(&other), there);
    EXPECT_EQ(errorOf([&] { world.createObject("C")->addComponent<PerScene>(); }),
              "More than one 'PerScene' singleton in scene ''.");
    // A null world is shown with an empty name, just like the unnamed worlds above, so only the
    // wording tells the cases apart.
    EXPECT_EQ(errorOf([] { SceneSingleton<PerScene>::InstanceIn(nullptr); }),
              "Scene '' is invalid and cannot be used in singleton operations.");
    SceneSingleton<PerScene>::OnDestroy(*here);
    EXPECT_FALSE(SceneSingleton<PerScene>::InstantiatedIn(&world));
    EXPECT_EQ(errorOf([&] {
                  // The comma operator runs both calls in order: the first releases the registered
                  // instance and the second finds none left to release.
                  SceneSingleton<PerScene>::OnDestroy(*there),
                      SceneSingleton<PerScene>::OnDestroy(*there);
              }),
              "Trying to destroy invalid instance of 'PerScene' singleton in scene ''.");
}

TEST_F(SingletonTest, SceneSingletonCreationRules) {
    EXPECT_EQ(errorOf([&] { SceneSingleton<PerScene>::InstanceIn(&world); }),
              "Missing 'PerScene' singleton in scene ''.");
    // The type is also automatic, but the persistent flag is refused before an instance could be
    // created.
    EXPECT_EQ(errorOf([&] { SceneSingleton<PerScenePersistent>::InstanceIn(&world); }),
              "Scene singletons cannot be persistent.");
    PerSceneAuto* made = SceneSingleton<PerSceneAuto>::InstanceIn(&world);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->gameObject().world(), &world);
    // A second lookup must return the instance already made and not create another.
    EXPECT_EQ(SceneSingleton<PerSceneAuto>::InstanceIn(&world), made);
}

}  // namespace
