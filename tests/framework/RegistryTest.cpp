/*
 * Exercises the manager registry through the static calls of Game, on a world that the fixture
 * provides and steps. The tests follow an entry through its life: first access creates the
 * registry object, AddMgr registers managers under their type, GetMgr reads them back, and
 * destruction turns the answers into null. Log lines captured in `lines` show which outcomes are
 * reported and which stay quiet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/Template.h"
#include "framework/Game.h"
#include "framework/MonoSingleton.h"
#include "framework/RegistryFixture.h"
#include "framework/VornManager.h"

namespace Probe {

// Records which managers its creation step could already see.
class FirstMgr : public Vorn::MonoSingleton<FirstMgr> {
  public:
    void onAwake() override {
        MonoSingleton::onAwake();
        // Looks itself up during creation, which shows whether the registry entry is made before
        // or after this step.
        sawItselfRegistered = Game::GetMgr<FirstMgr>() != nullptr;
    }
    // Starts as true so that the check for false also fails if onAwake never runs.
    bool sawItselfRegistered = true;
};

class PlainMgr : public Vorn::VornManager {};
class OtherMgr : public Vorn::VornManager {};

}  // namespace Probe

// The registered name appears whole in log lines and in the name of a singleton object, while the
// manager list and the numbered child objects show just the part after the dot.
VORN_TYPE_NAME(Probe::FirstMgr, "Probe.FirstMgr")
VORN_TYPE_NAME(Probe::PlainMgr, "Probe.PlainMgr")
VORN_TYPE_NAME(Probe::OtherMgr, "Probe.OtherMgr")

namespace {

using Probe::FirstMgr;
using Probe::PlainMgr;

class RegistryTest : public RegistryFixture {};

TEST_F(RegistryTest, FirstAccessCreatesASurvivingRegistryObject) {
    Game* game = Game::Instance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->gameObject().name(), "(singleton) Game");
    EXPECT_EQ(Game::Instance(), game);

    world.loadScene(*engine::Template::parse(R"({"roots": [{"name": "Other"}]})", "scene.json"));
    EXPECT_EQ(Game::Instance(), game) << "the registry survives scene changes";
}

TEST_F(RegistryTest, ComponentManagersAreNumberedChildrenOfTheRegistry) {
    // Registered first so that the numbering is visible: the plain manager takes place 1, and the
    // component manager's object becomes "2:FirstMgr".
    PlainMgr* plain = Game::AddMgr<PlainMgr>(false);
    FirstMgr* first = Game::AddMgr<FirstMgr>();
    ASSERT_NE(first, nullptr);

    EXPECT_FALSE(first->sawItselfRegistered) << "the creation step runs before registration";
    EXPECT_EQ(first->gameObject().name(), "2:FirstMgr");
    EXPECT_EQ(first->gameObject().parent(), &Game::Instance()->gameObject());
    EXPECT_EQ(Game::GetMgr<PlainMgr>(), plain);
    EXPECT_EQ(Game::Instance()->mgrNameList(), (std::vector<std::string>{"PlainMgr", "FirstMgr"}));
    EXPECT_TRUE(logged("<color=#00628E>[Test]</color>add mgr : Probe.FirstMgr"));
}

TEST_F(RegistryTest, RegisteringTwiceKeepsTheFirstAndCreatesNothing) {
    FirstMgr* first = Game::AddMgr<FirstMgr>();
    size_t children = Game::Instance()->gameObject().childCount();

    EXPECT_EQ(Game::AddMgr<FirstMgr>(), first);
    EXPECT_EQ(Game::Instance()->gameObject().childCount(), children);
    EXPECT_EQ(Game::Instance()->mgrNameList().size(), 1u);
    EXPECT_TRUE(logged("<color=#8A0002>[Debug]</color>mgr exist : Probe.FirstMgr"));
}

TEST_F(RegistryTest, LookupsOfMissingAndMismatchedEntries) {
    // A non-null start value makes it visible that a failed lookup overwrites the output with
    // null.
    PlainMgr* out = reinterpret_cast<PlainMgr*>(1);
    EXPECT_FALSE(Game::GetMgr(out));
    EXPECT_EQ(out, nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().kind, engine::LogKind::Error);
    EXPECT_EQ(lines.back().text, "mgr not exist : Probe.PlainMgr");

    // An empty entry (a manager the scene did not hold) answers nothing, quietly.
    Game::AddMgr(Vorn::Type::of<Probe::OtherMgr>(), nullptr);
    lines.clear();
    Probe::OtherMgr* other = nullptr;
    // The return value tells whether the key exists, not whether a manager is there: here it is
    // true with a null output, while the missing PlainMgr above gave false and an error line.
    EXPECT_TRUE(Game::GetMgr(other));
    EXPECT_EQ(other, nullptr);
    EXPECT_TRUE(lines.empty());

    // Another type under PlainMgr's key cannot be read back as a PlainMgr.
    Probe::OtherMgr impostor;
    Game::AddMgr(Vorn::Type::of<PlainMgr>(), &impostor);
    EXPECT_THROW(Game::GetMgr<PlainMgr>(), engine::InvalidCast);
}

TEST_F(RegistryTest, ADestroyedManagerReadsAsNothing) {
    FirstMgr* first = Game::AddMgr<FirstMgr>();
    world.destroyImmediate(&first->gameObject());
    EXPECT_EQ(Game::GetMgr<FirstMgr>(), nullptr);
}

TEST_F(RegistryTest, AfterTheRegistryIsDestroyedEveryCallAnswersNothing) {
    Game* game = Game::Instance();
    world.destroyImmediate(&game->gameObject());
    // Counted after the destruction, so a registry recreated by one of the calls below would raise
    // the number.
    size_t roots = world.roots().size();
    lines.clear();

    EXPECT_EQ(Game::Instance(), nullptr);
    EXPECT_EQ(Game::AddMgr<FirstMgr>(), nullptr);
    EXPECT_EQ(Game::AddMgr<PlainMgr>(false), nullptr);
    EXPECT_EQ(Game::GetMgr<PlainMgr>(), nullptr);
    EXPECT_EQ(world.roots().size(), roots);
    EXPECT_TRUE(lines.empty());
}

TEST_F(RegistryTest, HooksRunEveryFrameAndCanBeRemovedFromInside) {
    Game::Instance();
    int calls = 0;
    Vorn::HookList::Id id = 0;
    // The hook captures id by reference, because add returns the value only after the lambda is
    // built. By the first step it holds the real id.
    id = Game::onUpdate.add([&] {
        ++calls;
        Game::onUpdate.remove(id);
    });
    step();
    step();
    EXPECT_EQ(calls, 1);
}

TEST_F(RegistryTest, MonoSingletonInstanceFindsOrCreates) {
    FirstMgr* created = FirstMgr::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject().name(), "(singleton) Probe.FirstMgr");
    EXPECT_EQ(FirstMgr::Instance(), created);
    world.destroyImmediate(&created->gameObject());
    EXPECT_EQ(FirstMgr::Instance(), nullptr) << "a destroyed manager is not recreated";
}

}  // namespace
