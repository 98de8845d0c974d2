// Animator: normalized time and state info, transitions on triggers, bools and
// exit time, restarting with Play, unscaled time while the game is paused, and
// properties driven on children and on registered components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"

using namespace engine;

namespace {

// Idle moves x from 0 to 10 over 1 s; Shown loops a 2 s scale pulse; Spin waits
// for the "Play" bool and at least one play-through of Idle.
const char* kController = R"({
  "parameters": [ {"name": "Show", "type": "trigger"}, {"name": "Play", "type": "bool"} ],
  "defaultState": "Idle",
  "anyState": [ {"to": "Shown", "conditions": [ {"trigger": "Show"} ]} ],
  "states": [
    { "name": "Idle", "tag": "Calm",
      "clip": {"length": 1, "curves": [ {"property": "localPosition.x", "keys": [[0, 0], [1, 10]]} ]},
      "transitions": [ {"to": "Spin", "exitTime": 1, "conditions": [ {"bool": "Play", "equals": true} ]} ] },
    { "name": "Shown", "tag": "UI",
      "clip": {"length": 2, "loop": true, "curves": [ {"property": "localScale", "keys": [[0, 1], [2, 3]]} ]} },
    { "name": "Spin",
      "clip": {"curves": [ {"path": "arm/hand", "property": "localRotation", "keys": [[0, 0, "in"], [0.5, 90]]} ]},
      "transitions": [ {"to": "Idle", "conditions": [ {"bool": "Play", "equals": false} ]} ] }
  ] })";

// The file name put into the read context is what parse errors quote, so the fault test below can
// check that a message says where the bad text came from.
std::shared_ptr<AnimatorController> parseController(const std::string& text) {
    ReadContext ctx;
    ctx.file = "test-controller";
    return AnimatorController::fromJson(Json::parse(text), ctx);
}

// Every test in this fixture starts with a fresh world holding Thing, its child arm and its
// grandchild hand, and an Animator on Thing that has just been given kController. No frame has run
// yet when a test body begins.
class AnimatorTest : public ::testing::Test {
  protected:
    // The world is made current and the clock is reset before any object exists, and the arm and
    // hand are built before the controller is set, so the path "arm/hand" in Spin has an object to
    // drive.
    void SetUp() override {
        registerAnimComponents();
        World::setCurrent(&world);
        Time::reset();
        object = world.createObject("Thing");
        // The inner call runs first because its result is the parent argument of the outer one:
        // arm goes under Thing, then hand under arm.
        world.createObject("hand", world.createObject("arm", object));
        anim = object->addComponent<Animator>();
        anim->setController(parseController(kController));
    }
    void TearDown() override {
        Time::reset();
        World::setCurrent(nullptr);
    }
    // Each pass moves the frame delta and the real time on by the same dt, then runs starts before
    // updates as a game frame would. The default of 0.25 has an exact binary form, so four frames
    // add up to exactly 1 s and some tests can compare with EXPECT_EQ.
    void frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) {
            Time::beginFrame(dt, Time::realtimeAsDouble() + dt);
            world.runStarts();
            world.runUpdate();
        }
    }
    float normalized() const { return anim->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    std::string state() const { return anim->GetCurrentAnimatorStateInfo(0).name; }

    World world;
    GameObject* object = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, StateInfoDescribesTheDefaultStateAndCountsPlayThroughs) {
    // No frame has run, so this shows that setController enters the default state itself and
    // leaves it at time 0.
    auto info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.name, "Idle");
    EXPECT_TRUE(info.IsTag("Calm"));
    EXPECT_EQ(info.shortNameHash, Animator::stringToHash("Idle"));
    EXPECT_EQ(info.normalizedTime, 0.0f);

    // Two frames are 0.5 s of a 1 s clip, so x is half way from 0 to 10.
    frames(2);
    EXPECT_FLOAT_EQ(normalized(), 0.5f);
    EXPECT_FLOAT_EQ(object->localPosition().x, 5.0f);
    frames(2);
    EXPECT_EQ(normalized(), 1.0f);
    // A state that does not loop holds its last value but its time keeps counting.
    frames(2);
    EXPECT_FLOAT_EQ(normalized(), 1.5f);
    EXPECT_FLOAT_EQ(object->localPosition().x, 10.0f);
}

TEST_F(AnimatorTest, LoopingStateWrapsItsClipButNotItsNormalizedTime) {
    anim->Play("Shown");
    // Time keeps the whole count, 2.5 / 2 = 1.25, while the clip is sampled at 2.5 - 2 = 0.5 s.
    // There the scale is 1 + (3 - 1) * 0.5 / 2 = 1.5, and the single number in each key drives
    // both x and y.
    frames(10);  // 2.5 s of a 2 s clip
    EXPECT_FLOAT_EQ(normalized(), 1.25f);
    EXPECT_FLOAT_EQ(object->localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(object->localScale().y, 1.5f);
}

TEST_F(AnimatorTest, TriggerMovesOnTheNextUpdateAndIsUsedUp) {
    // Setting a trigger records it and nothing more; the state changes when the animator next
    // updates.
    anim->SetTrigger("Show");
    EXPECT_EQ(state(), "Idle");
    frames(1);
    EXPECT_EQ(state(), "Shown");
    // The frame that takes the transition does not also advance the new state, so Shown begins at
    // exactly 0. The next frame adds 0.25 s of a 2 s clip, which is 0.125.
    EXPECT_EQ(normalized(), 0.0f);
    frames(1);  // the trigger is gone, so Shown is not restarted
    EXPECT_FLOAT_EQ(normalized(), 0.125f);

    // The trigger is withdrawn before an update can see it. Play then leaves Shown, and had the
    // trigger survived, the anyState transition would have moved Idle back to Shown in the
    // following frame.
    anim->SetTrigger("Show");
    anim->ResetTrigger("Show");
    anim->Play("Idle");
    frames(1);
    EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorTest, BoolTransitionWaitsForItsExitTime) {
    anim->SetBool("Play", true);
    EXPECT_TRUE(anim->GetBool("Play"));
    // Three frames bring Idle to 0.75, short of the exit time of 1, so the bool alone is not
    // enough. The fourth reaches 1 and the move happens in that same frame.
    frames(3);
    EXPECT_EQ(state(), "Idle");
    frames(1);  // normalized time reaches 1
    EXPECT_EQ(state(), "Spin");
    frames(1);  // 0.25 s into an eased-in 0.5 s turn of the grandchild
    // Half of the turn's time has passed, and the "in" ease squares that fraction: 0.5 * 0.5 * 90
    // = 22.5, where a straight line would give 45.
    EXPECT_FLOAT_EQ(object->find("arm/hand")->localRotation(), 22.5f);

    // The way back has a condition but no exit time, so it is taken on the next update however far
    // Spin has played.
    anim->SetBool("Play", false);
    frames(1);
    EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorTest, PlayRestartsTheStateAlreadyPlaying) {
    frames(2);
    // Play accepts a name hash as well as a name. It rewinds a state that is already current and
    // writes the first pose at once, so x is 0 again without a frame.
    anim->Play(Animator::stringToHash("Idle"), 0, 0);
    EXPECT_EQ(normalized(), 0.0f);
    EXPECT_EQ(object->localPosition().x, 0.0f);
    // The last argument is normalized time, not seconds: 0.5 starts the 2 s clip at its middle. A
    // layer of -1 is accepted too.
    anim->Play("Shown", -1, 0.5f);
    EXPECT_EQ(state(), "Shown");
    EXPECT_FLOAT_EQ(normalized(), 0.5f);
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileTheGameIsPaused) {
    auto* paused = world.createObject("Paused")->addComponent<Animator>();
    // Both animators use the same controller object, yet one moves while the other stands still,
    // so playing time belongs to the Animator and not to the controller.
    paused->setController(anim->controller);
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    // A time scale of 0 makes the scaled delta zero while real time goes on. The unscaled animator
    // gains 2 * 0.25 s; the one left in its default mode gains nothing.
    Time::setTimeScale(0);
    frames(2);
    EXPECT_FLOAT_EQ(normalized(), 0.5f);
    EXPECT_EQ(paused->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, SpeedScalesTheClock) {
    anim->speed = 2;
    // One frame of 0.25 s at speed 2 counts as 0.5 s of the 1 s clip.
    frames(1);
    EXPECT_FLOAT_EQ(normalized(), 0.5f);
}

TEST_F(AnimatorTest, WrongNamesAreReportedNotFatal) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous sink must be put back before this
    // function returns.
    auto previous = EngineLog::setSink([&](LogKind, std::string_view l) { lines.emplace_back(l); });
    anim->SetBool("Show", true);  // a trigger, not a bool
    anim->SetTrigger("Missing");
    anim->Play("Nowhere");
    EngineLog::setSink(previous);
    // This one is an ASSERT because the lines after it index the vector; with fewer than three
    // entries they would read past its end.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("no bool parameter 'Show'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("no trigger parameter 'Missing'"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("no state named 'Nowhere'"), std::string::npos) << lines[2];
    // The three mistaken calls leave the animator where it was. A layer index out of range is
    // treated more strictly and throws, since there is no state info to give back.
    EXPECT_EQ(state(), "Idle");
    EXPECT_THROW(anim->GetCurrentAnimatorStateInfo(1), InvalidArgument);
}

// A component property registered by another part of the engine.
class Fader : public Component {
  public:
    // Declaring the copy constructor suppresses the implicit default one, so both are written out.
    // A copied Fader carries its alpha along.
    Fader() = default;
    Fader(const Fader&) = default;
    float alpha = 1;
};

// This test covers the whole route from template text through a registered component property to a
// copied object, and it builds its own world instead of using the fixture.
TEST(AnimatorComponents, TemplateAnimatorDrivesARegisteredPropertyAndCopiesStartOver) {
    registerAnimComponents();
    // The type and its property are registered before the template that names them is parsed and
    // instantiated. The component registry is global, so the name stays known after this test.
    ComponentRegistry::global().add<Fader>("Fader");
    // The setter receives a plain Component and casts it without a check, which holds because the
    // property is registered under the Fader name.
    AnimatorProperties::add("Fader", "alpha",
                            [](Component& c, float v) { static_cast<Fader&>(c).alpha = v; });
    World world;
    World::setCurrent(&world);
    Time::reset();
    auto t = Template::parse(R"({
      "assets": {"fade": {"kind": "AnimatorController", "states": [ {"name": "In",
        "clip": {"curves": [ {"path": "panel", "component": "Fader", "property": "alpha", "keys": [[0, 0], [1, 1]]} ]}} ]}},
      "root": {"name": "Window", "components": [ {"type": "Animator", "controller": {"asset": "fade"}, "updateMode": "UnscaledTime"} ],
               "children": [ {"name": "panel", "components": [ {"type": "Fader"} ]} ]} })",
                             "window.json");
    GameObject* window = t->instantiate(world);
    auto* fader = window->find("panel")->getComponent<Fader>();
    EXPECT_EQ(fader->alpha, 0.0f);  // written when the animator wakes
    auto* anim = window->getComponent<Animator>();
    EXPECT_EQ(anim->updateMode, AnimatorUpdateMode::UnscaledTime);
    // Calling update directly passes the delta in by hand, so no frame or clock is involved: 0.5 s
    // along a ramp from 0 to 1 over 1 s gives 0.5.
    anim->update(0.5f);
    EXPECT_FLOAT_EQ(fader->alpha, 0.5f);

    // The source panel stands at 0.5 when it is copied. The copied animator begins at time 0 and
    // writes the first key to its own panel, hence 0 there and still 0.5 here.
    GameObject* copy = instantiate(*window);
    EXPECT_EQ(copy->getComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_EQ(copy->find("panel")->getComponent<Fader>()->alpha, 0.0f);
    EXPECT_FLOAT_EQ(fader->alpha, 0.5f);  // the copy drives its own child
    // The world is a local object, so the current pointer is cleared before it goes out of scope.
    World::setCurrent(nullptr);
}

TEST(AnimatorControllerFormat, FaultsNameWhatIsWrong) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each text is meant to break one rule and is paired with a fragment of the message expected
    // for it. A fragment is enough, so the surrounding wording can change without touching this
    // table.
    const Case cases[] = {
        {R"({"states": []})", "non-empty \"states\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state 'A' is declared twice"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
         "undeclared state 'B'"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
         "conditions or an exit time"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"trigger": "Go"}]}]}]})",
         "'Go', which is not a declared trigger"},
        {R"({"parameters": [{"name": "P", "type": "float"}], "states": [{"name": "A"}]})",
         "unknown type 'float'"},
        {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "x", "keys": [[1, 0], [0, 1]]}]}}]})",
         "keys must be in time order"},
        {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "x", "keys": [[0, 0, "bounce"]]}]}}]})",
         "unknown ease 'bounce'"},
        {R"({"states": [{"name": "A", "clip": {"length": 0}}]})", "length must be greater than 0"},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})",
         "default state 'B' is not declared"},
    };
    for (const Case& c : cases) {
        try {
            parseController(c.json);
            // Reached when the parser accepts a faulty text. ADD_FAILURE does not end the test, so
            // the remaining cases still run; an exception of another type would leave the loop and
            // fail the test as a whole.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("test-controller"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
