// Scene graph and component lifecycle: callback order across execution orders,
// deferred destruction and handle validity, instantiation.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <string>
#include <vector>

#include <algorithm>
#include <stdexcept>

#include "engine/JsonDepth.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/Template.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Builds worlds from code and from JSON templates, steps them by hand and compares the callbacks
// that ran with an expected list. The probe components append a word and their object's name to
// this one global list, so its order is the order of the calls; the fixture empties it before each
// test, and tests clear it again to drop the set-up calls. Three probe types differ in execution
// order, with lower numbers running first. Other tests follow object lifetime, copying,
// transforms, scene changes and the reporting of errors.
std::vector<std::string> g_calls;

class Probe : public Component {
  public:
    Probe() = default;
    explicit Probe(int order) : order_(order) {}
    int executionOrder() const override { return order_; }
    void onAwake() override { g_calls.push_back("awake " + label()); }
    void onEnable() override { g_calls.push_back("enable " + label()); }
    void onStart() override { g_calls.push_back("start " + label()); }
    void onUpdate() override { g_calls.push_back("update " + label()); }
    void onDisable() override { g_calls.push_back("disable " + label()); }
    void onDestroy() override { g_calls.push_back("destroy " + label()); }
    // Tolerates a probe without an owner, since asking for the name of its object needs one.
    std::string label() const { return ownerOrNull() ? gameObject().name() : "?"; }

    int order_ = 0;
    int value = 0;
    Ref<GameObject> buddy;

  protected:
    // Protected, yet needed: the public copy constructors of the three subclasses call it, so a
    // copy carries over the order, the value and the buddy.
    Probe(const Probe&) = default;
    friend class engine::ComponentRegistry;
};

class Early : public Probe {
  public:
    Early() : Probe(-35) {}
    Early(const Early&) = default;
};
class Late : public Probe {
  public:
    Late() : Probe(-10) {}
    Late(const Late&) = default;
};
class Plain : public Probe {
  public:
    Plain() : Probe(0) {}
    Plain(const Plain&) = default;
};

// Runs before each test on the one global registry, so the same names may be added repeatedly in a
// process. The names given here are the keys a template uses; Late has no buddy key.
void registerProbes() {
    ComponentRegistry::global()
        .add<Early>("Early")
        .field("value", &Early::value)
        .field("buddy", &Early::buddy);
    ComponentRegistry::global().add<Late>("Late").field("value", &Late::value);
    ComponentRegistry::global()
        .add<Plain>("Plain")
        .field("value", &Plain::value)
        .field("buddy", &Plain::buddy);
}

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerProbes();
        // The current world is a plain global setting, so TearDown clears it before the fixture
        // and its world are destroyed.
        World::setCurrent(&world);
        g_calls.clear();
    }
    void TearDown() override { World::setCurrent(nullptr); }
    // One frame without the fixed and late passes. Starts come before the update, and the flush
    // comes last, so an object marked for destruction still gets this frame's update.
    void frame() {
        world.runStarts();
        world.runUpdate();
        world.flushDestroyed();
    }
    World world;
};

TEST_F(SceneTest, TemplateWakesComponentsInExecutionOrderThenCreationOrder) {
    auto t = Template::parse(R"({"roots": [
        {"name": "a", "components": [{"type": "Plain"}, {"type": "Late"}]},
        {"name": "b", "components": [{"type": "Early"}, {"type": "Plain"}]}]})",
                             "order.json");
    t->instantiateAll(world);
    // Early on b (-35) is first although b is listed second, then Late on a (-10), then the two
    // Plains (0) as created: a before b. A component gets both awake and enable before the next
    // one is woken.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"awake b", "enable b", "awake a", "enable a",
                                                 "awake a", "enable a", "awake b", "enable b"}));
    g_calls.clear();
    frame();
    // Start before the first update, both in execution order: b(-35), a(-10), a(0), b(0).
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start b", "start a", "start a", "start b",
                                                 "update b", "update a", "update a", "update b"}));
}

// Components woken after many others take their place by execution order, then by
// creation, in the passes and in broadcasts: a few are put in one by one, many are
// merged in.
class LateWakeTest : public SceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(LateWakeTest, ComponentsWokenLaterRunInOrder) {
    struct Pauser : Plain {
        void onApplicationPause(bool) override { g_calls.push_back("pause " + label()); }
    };
    struct EarlyPauser : Early {
        void onApplicationPause(bool) override { g_calls.push_back("pause " + label()); }
    };
    // The old components pass through a whole frame first, so the new ones have to be fitted into
    // lists already in use.
    for (int i = 0; i < 40; ++i)
        world.createObject("old" + std::to_string(i))->addComponent<Pauser>();
    frame();
    g_calls.clear();
    const int woken = GetParam();
    for (int i = 0; i < woken; ++i) {
        GameObject* o = world.createObject("new" + std::to_string(i));
        o->addComponent<Pauser>();
        // Added after the Pauser of the same object but with order -35, so it must overtake both
        // that one and the 40 old ones.
        o->addComponent<EarlyPauser>();
    }
    // Expected order: the new early components, the 40 old ones, then the new ones of order 0,
    // which were created last. With 3 woken that is 3 + 40 + 3 = 46 calls.
    std::vector<std::string> updates, pauses;
    for (int i = 0; i < woken; ++i) updates.push_back("update new" + std::to_string(i));
    for (int i = 0; i < 40; ++i) updates.push_back("update old" + std::to_string(i));
    for (int i = 0; i < woken; ++i) updates.push_back("update new" + std::to_string(i));
    // Cutting the six letters of "update" leaves " new0", so the pause list has the same order as
    // the update list.
    for (const std::string& u : updates) pauses.push_back("pause" + u.substr(6));

    frame();
    // Drops the awake, enable and start entries; rfind at position 0 tests for a prefix.
    std::erase_if(g_calls, [](const std::string& c) { return c.rfind("update", 0) != 0; });
    EXPECT_EQ(g_calls, updates);
    g_calls.clear();
    world.broadcastPause(true);
    EXPECT_EQ(g_calls, pauses);
}

// Two components per object make 6 new ones beside the 40 old, or 200, to cover both ways of
// putting them in.
INSTANTIATE_TEST_SUITE_P(Woken, LateWakeTest, ::testing::Values(3, 100));

// A type found to take part in no pass is left out of the passes from the start for
// its later components; its subtypes' own callbacks, and the passes a type does take
// part in, still run from the first frame.
TEST_F(SceneTest, TypesFoundIdleLeaveTheirPassesButNotTheirSubtypes) {
    struct Still : Component {};
    struct LateOnly : Component {
        int late = 0;
        void onLateUpdate() override { ++late; }
    };
    // Its base type takes part in no pass. If that finding were applied to subtypes as well,
    // onUpdate here would never run.
    struct StillButUpdating : Still {
        int updates = 0;
        void onUpdate() override { ++updates; }
    };
    // Unlike the fixture's frame, this runs the fixed and late passes too, so a type has had the
    // chance to show itself in each of them.
    auto fullFrame = [&] {
        world.runStarts();
        world.runFixedUpdate();
        world.runUpdate();
        world.runLateUpdate();
        world.flushDestroyed();
    };
    world.createObject("first")->addComponent<Still>();
    world.createObject("first late")->addComponent<LateOnly>();
    fullFrame();  // both types found out
    std::vector<LateOnly*> lates;
    std::vector<StillButUpdating*> updating;
    for (int i = 0; i < 40; ++i) {  // more than are put in one by one
        GameObject* o = world.createObject("more" + std::to_string(i));
        o->addComponent<Still>();
        lates.push_back(o->addComponent<LateOnly>());
        updating.push_back(o->addComponent<StillButUpdating>());
    }
    fullFrame();
    fullFrame();
    for (int i = 0; i < 40; ++i) {
        // Two frames ran since these were created, so exactly 2 rules out both a missed first
        // frame and a double call.
        EXPECT_EQ(lates[static_cast<size_t>(i)]->late, 2) << i;
        EXPECT_EQ(updating[static_cast<size_t>(i)]->updates, 2) << i;
    }
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoNull) {
    GameObject* parent = world.createObject("parent");
    GameObject* child = world.createObject("child", parent);
    auto* probe = child->addComponent<Plain>();
    // A Ref reads as null once its object is destroyed, so these tell the moment of destruction
    // without touching dead memory.
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Plain> probeRef(probe);
    g_calls.clear();

    world.destroy(parent);
    EXPECT_TRUE(parentRef) << "still alive until the frame ends";
    EXPECT_TRUE(childRef);
    frame();  // the update still reaches the doomed component this frame
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    // Even the start still comes, because the component had not started when its parent was
    // marked. Destroying the parent takes the child's component along.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start child", "update child", "disable child",
                                                 "destroy child"}));
    EXPECT_EQ(world.findRoot("parent"), nullptr);
}

TEST_F(SceneTest, DestroyImmediateDuringUpdateIsSafe) {
    struct Killer : Component {
        GameObject* victim = nullptr;
        void onUpdate() override {
            if (victim) victim->world().destroyImmediate(victim);
            // Forgets the victim, so that a later update would not use a pointer to a destroyed
            // object.
            victim = nullptr;
        }
    };
    GameObject* a = world.createObject("a");
    GameObject* b = world.createObject("b");
    a->addComponent<Killer>()->victim = b;
    b->addComponent<Plain>();
    Ref<GameObject> bRef(b);
    // Starts run before the list is cleared, leaving only what happens inside the update pass.
    world.runStarts();
    g_calls.clear();
    world.runUpdate();
    EXPECT_FALSE(bRef);
    // The Killer on a has its turn before the Plain on b in the same pass. There is no "update b":
    // the pass must skip a component destroyed while it is under way.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"disable b", "destroy b"}));
    world.flushDestroyed();
}

TEST_F(SceneTest, ADestroyedTreeIsGoneAtOnceAndFreedASliceAtATime) {
    // A root with 3 children of 3 children each: 13 objects.
    GameObject* root = world.createObject("root");
    // Weak pointers watch the memory itself, whereas a Ref goes null at destruction. The test
    // needs both to tell the two moments apart.
    std::vector<std::weak_ptr<GameObject>> all{root->weak_from_this()};
    for (int i = 0; i < 3; ++i) {
        GameObject* mid = world.createObject("mid", root);
        all.push_back(mid->weak_from_this());
        for (int k = 0; k < 3; ++k) {
            GameObject* leaf = world.createObject("leaf", mid);
            leaf->addComponent<Plain>();
            all.push_back(leaf->weak_from_this());
        }
    }
    Ref<GameObject> leafRef(all.back().lock().get());
    world.runStarts();
    g_calls.clear();
    world.destroyImmediate(root);
    // Callbacks have run and nothing finds the objects, but their memory waits.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "destroy leaf"), 9);
    EXPECT_FALSE(leafRef);
    EXPECT_EQ(world.findRoot("root"), nullptr);
    auto alive = [&] {
        return std::count_if(all.begin(), all.end(), [](auto& w) { return !w.expired(); });
    };
    // All 13 objects, 1 + 3 + 9, are still allocated although they count as destroyed.
    EXPECT_EQ(alive(), 13);
    // The argument limits how many objects are freed in one call: 13 - 5 = 8, then 8 - 5 = 3 are
    // left waiting.
    world.freeDestroyed(5);
    EXPECT_EQ(alive(), 8);
    world.freeDestroyed(5);
    EXPECT_EQ(alive(), 3);
    EXPECT_EQ(world.destroyedAwaitingFree(), 3u);
    // Tearing the world down frees the rest at once.
    world.destroyAll();
    EXPECT_EQ(alive(), 0);
}

TEST_F(SceneTest, InactiveObjectsWakeOnActivationAndChildrenFollowParents) {
    GameObject* parent = world.createObject("p");
    // Switched off before the child exists, so the child's component is added under an inactive
    // parent and must not wake.
    parent->setActive(false);
    GameObject* child = world.createObject("c", parent);
    child->addComponent<Plain>();
    EXPECT_TRUE(g_calls.empty());
    // The child was never switched off itself; the answer comes from its parent.
    EXPECT_FALSE(child->activeInHierarchy());
    parent->setActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"awake c", "enable c"}));
    parent->setActive(false);
    EXPECT_EQ(g_calls.back(), "disable c");
}

TEST_F(SceneTest, InstantiatedCopiesAreIndependentAndReferencesPointIntoTheCopy) {
    GameObject* root = world.createObject("root");
    GameObject* child = world.createObject("child", root);
    child->setLocalPosition({1, 2, 0});
    auto* p = root->addComponent<Plain>();
    p->value = 7;
    // Points from the root to its own child, which is the kind of reference a copy has to
    // redirect.
    p->buddy = Ref<GameObject>(child);

    GameObject* copy = instantiate(*root);
    auto* cp = copy->getComponent<Plain>();
    ASSERT_NE(cp, nullptr);
    // The suffix goes on the copied root alone; its child is still found under the plain name
    // child.
    EXPECT_EQ(copy->name(), "root(Clone)");
    EXPECT_EQ(cp->value, 7);
    EXPECT_EQ(cp->buddy.get(), copy->find("child")) << "reference rewired to the copy's child";
    // From here the copy is changed and then destroyed, and the original's value, child position
    // and reference must stay as they were.
    cp->value = 9;
    copy->find("child")->setLocalPosition({5, 5, 0});
    EXPECT_EQ(p->value, 7);
    EXPECT_EQ(child->localPosition(), Vec3(1, 2, 0));
    world.destroyImmediate(copy);
    EXPECT_EQ(p->buddy.get(), child);
}

TEST_F(SceneTest, TransformsComposeThroughParents) {
    GameObject* parent = world.createObject("p");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalRotation(90);
    parent->setLocalScale({2, 2, 1});
    GameObject* child = world.createObject("c", parent);
    child->setLocalPosition({1, 0, 0});
    // Scale, then rotation, then position: (1, 0) doubles to (2, 0), a quarter turn makes it (0,
    // 2), and the parent's offset gives (10, 2).
    Vec3 wp = child->position();
    EXPECT_NEAR(wp.x, 10, 1e-5);
    EXPECT_NEAR(wp.y, 2, 1e-5);
    // To stay in place without a parent, the child must take over the rotation of 90 and the scale
    // of 2 it had inherited.
    child->setParent(nullptr, true);  // keeps its world placement
    EXPECT_NEAR(child->position().y, 2, 1e-5);
    EXPECT_NEAR(child->rotation(), 90, 1e-5);
    EXPECT_NEAR(child->lossyScale().x, 2, 1e-5);
}

TEST_F(SceneTest, PathLookupAndSurvivingSceneChanges) {
    auto scene = Template::parse(R"({"roots": [{"name": "环境", "children": [{"name": "Walls",
                                     "children": [{"name": "Top", "tag": "Wall"}]}]}]})",
                                 "scene.json");
    GameObject* keeper = world.createObject("keeper");
    world.dontDestroyOnLoad(keeper);
    world.loadScene(*scene);
    GameObject* top = world.find("环境/Walls/Top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->tag(), "Wall");
    EXPECT_EQ(world.findWithTag("Wall").size(), 1u);
    // The second load creates an object with the same path, so only a handle to this one can show
    // that the old object has gone.
    Ref<GameObject> topRef(top);
    // The same parsed template is used again, so loading must not consume it.
    world.loadScene(*scene);
    EXPECT_FALSE(topRef) << "the old scene's objects are gone";
    EXPECT_NE(world.find("环境/Walls/Top"), nullptr);
    EXPECT_NE(world.findRoot("keeper"), nullptr);
}

TEST_F(SceneTest, TearingTheWorldDownDestroysEverythingLastRunningFirstGoingLast) {
    GameObject* registry = world.createObject("registry");
    world.dontDestroyOnLoad(registry);
    registry->addComponent<Early>();
    GameObject* a = world.createObject("a");
    a->addComponent<Plain>();
    world.createObject("a-child", a)->addComponent<Late>();
    GameObject* sleeper = world.createObject("sleeper");
    sleeper->setActive(false);
    sleeper->addComponent<Plain>();  // never woken: nothing to undo
    int ended = 0;
    // The connection's function runs when the connection ends, so the counter shows whether that
    // happened, and how many times.
    a->getComponent<Plain>()->keepUntilDestroyed(Connection([&] { ++ended; }));
    frame();
    Ref<GameObject> kept(registry);
    g_calls.clear();

    world.destroyAll();
    // Every component is disabled, then destroyed; the highest execution order goes first.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"disable a", "disable a-child", "disable registry",
                                        "destroy a", "destroy a-child", "destroy registry"}));
    EXPECT_EQ(ended, 1) << "a kept subscription ends with its component";
    EXPECT_FALSE(kept) << "surviving objects go too";
    EXPECT_TRUE(world.roots().empty());
    EXPECT_EQ(world.componentCount(), 0u);
    frame();  // nothing is left to call
    // Three components with two calls each make 6; a frame on the emptied world adds none.
    EXPECT_EQ(g_calls.size(), 6u);
}

TEST_F(SceneTest, AWorldGoingOutOfScopeRunsTheSameDestructionCallbacks) {
    {
        // Not the current world, which is still the fixture's. No frame is run, hence no start in
        // the list.
        World local;
        local.createObject("x")->addComponent<Plain>();
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"awake x", "enable x", "disable x", "destroy x"}));
}

struct TemplateErrorCase {
    const char* json;
    const char* expected;  // a piece of the error message
};

// What ctest and failure messages show for a case.
void PrintTo(const TemplateErrorCase& c, std::ostream* os) {
    *os << c.expected;
}

class TemplateErrors : public SceneTest, public ::testing::WithParamInterface<TemplateErrorCase> {};

TEST_P(TemplateErrors, NameFileObjectAndFieldAndLeaveNothingBehind) {
    const auto& c = GetParam();
    std::string message;
    // Both calls are inside the try because a case may fail while parsing or while instantiating.
    // If neither throws, the message stays empty and the searches below fail.
    try {
        auto t = Template::parse(c.json, "broken.json");
        t->instantiate(world);
    } catch (const TemplateError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("broken.json"), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    // Some cases fail only at a child or a component field, so objects already built for the
    // template have to be taken away again.
    EXPECT_TRUE(world.roots().empty()) << "a failed instantiation leaves no objects";
    // Waking has to wait until the whole template is built and its fields are read, or a component
    // would run its onAwake for a tree that then fails.
    for (auto& call : g_calls)
        EXPECT_EQ(call.rfind("awake", 0), std::string::npos) << "nothing was woken";
}

// Each case pairs a broken template with the part of the message that locates the fault, down to
// the child or field. 1e39 exceeds the largest float, about 3.4e38, while a scale of 1e7 would fit
// a float and is refused by a tighter limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(
        TemplateErrorCase{"{not json", "not valid JSON"},
        TemplateErrorCase{R"({"objects": []})", "\"root\""},
        TemplateErrorCase{R"({"root": {"name": "r", "components": [{"type": "Nope"}]}})",
                          "unknown component type 'Nope'"},
        TemplateErrorCase{R"({"root": {"name": "r", "children": [{"name": "kid",
                          "components": [{"type": "Plain", "value": "seven"}]}]}})",
                          "object 'kid' field 'Plain.value': expected an integer"},
        TemplateErrorCase{
            R"({"root": {"name": "r", "components": [{"type": "Plain", "valu": 1}]}})",
            "field 'Plain.valu': unknown field"},
        TemplateErrorCase{R"({"root": {"name": "r", "components": [{"type": "Plain",
                          "buddy": {"ref": "missing/child"}}]}})",
                          "missing object 'missing/child'"},
        TemplateErrorCase{R"({"root": {"name": "r", "position": [1, "x"]}})", "field 'position'"},
        TemplateErrorCase{R"({"root": {"name": "r", "colour": 1}})",
                          "field 'colour': unknown object key"},
        // Numbers that would overflow a float or Box2D before they reach it.
        TemplateErrorCase{R"({"root": {"name": "r", "children": [{"name": "far",
                          "position": [1e39, 0, 0]}]}})",
                          "object 'far' field 'position': number 1e+39 is out of range"},
        TemplateErrorCase{R"({"root": {"name": "r", "scale": [1e7, 1, 1]}})",
                          "field 'scale': number 10000000.0 is out of range"},
        TemplateErrorCase{R"({"root": {"name": "r", "rotation": -1e300}})",
                          "field 'rotation': number -1e+300 is out of range"},
        TemplateErrorCase{R"({"root": {"name": "r", "layer": 40}})",
                          "field 'layer': a layer is a number from 0 to 31"}));

// A component that throws from a frame callback is reported once, by type, object
// and callback; the other components and the next frames run on.
TEST_F(SceneTest, ACallbackThatThrowsIsReportedAndTheFrameGoesOn) {
    struct Thrower : Component {
        int calls = 0;
        void onUpdate() override {
            // Counted before the throw, so the total shows how often the callback was entered.
            ++calls;
            throw std::runtime_error("boom");
        }
    };
    std::vector<std::string> errors;
    auto previous = EngineLog::setSink([&](LogKind k, std::string_view t) {
        if (k == LogKind::Error) errors.emplace_back(t);
    });
    auto* thrower = world.createObject("bad")->addComponent<Thrower>();
    world.createObject("good")->addComponent<Plain>();
    frame();
    frame();
    // The sink refers to the local errors list, so it is put back before the checks, which may
    // leave the test early.
    EngineLog::setSink(previous);
    // The component is still called in the second frame; only the repeated report is held back,
    // which is why two calls give one error.
    EXPECT_EQ(thrower->calls, 2);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "update good"), 2);
    ASSERT_EQ(errors.size(), 1u);
    // The search begins at the dot, leaving out the type name that stands before it.
    EXPECT_NE(errors[0].find(".onUpdate on 'bad' failed: boom"), std::string::npos) << errors[0];
}

// Found by fuzzing: values nested thousands deep inside a field are parsed
// without recursion and refused by the field's reader, not by a stack overflow.
TEST_F(SceneTest, DeeplyNestedFieldValuesAreATemplateError) {
    // 50000 opening brackets followed by as many closing ones, placed where the tag expects a
    // text.
    const std::string deep = R"({"root": {"name": "r", "tag": )" + std::string(50000, '[') +
                             std::string(50000, ']') + "}}";
    try {
        Template::parse(deep, "deep.json")->instantiate(world);
        FAIL() << "expected TemplateError";
    } catch (const TemplateError& e) {
        EXPECT_NE(
            std::string(e.what()).find("deep.json: object 'r' field 'tag': expected a string"),
            std::string::npos)
            << e.what();
    }
    // The outer object is level 1, the array under b level 2, and both [1] and the object in it
    // level 3. The escaped quote does not end its text, so the bracket after it is not counted
    // either.
    EXPECT_EQ(jsonDepth(R"({"a": "[[[[", "b": [[1], {"c": "\"]"}]})"), 3u)
        << "brackets inside texts do not count";
    // The 50000 arrays sit inside two objects, the document and its root.
    EXPECT_EQ(jsonDepth(deep), 50002u);
}

TEST_F(SceneTest, AnObjectCannotBeCopiedIntoItself) {
    GameObject* box = world.createObject("box");
    GameObject* inner = world.createObject("inner", box);
    // The new parent lies inside the tree being copied, so the copy would become part of its own
    // source. The next line is the same case with the object as its own parent.
    EXPECT_THROW(engine::instantiate(*box, inner), TemplateError);
    EXPECT_THROW(engine::instantiate(*box, box), TemplateError);
    // The refused copies must leave nothing behind: inner is still the only child.
    EXPECT_EQ(box->children().size(), 1u);
    EXPECT_NE(engine::instantiate(*inner, box), nullptr) << "a copy beside itself is fine";
}

}  // namespace
