// The scripted pointer and key input: well-formed lines become events of their
// frame; a malformed line is an error naming the line.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Input.h"

using engine::InputScript;

TEST(InputScript, EventsArriveAtTheirFrame) {
    auto s = InputScript::parse(
        "{\"frame\":3,\"down\":[270,800]}\n\n{\"frame\":4,\"move\":[300,700]}\n"
        "{\"frame\":4,\"up\":[300,700]}\n{\"frame\":6,\"cancel\":true}\n",
        "in.jsonl");
    EXPECT_EQ(s.size(), 4u);
    engine::Input::takePointerEvents();
    s.deliver(4);
    auto events = engine::Input::takePointerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, engine::PointerEvent::Type::Move);
    EXPECT_EQ(events[1].type, engine::PointerEvent::Type::Up);
    EXPECT_FLOAT_EQ(events[1].pixel.x, 300);
    s.deliver(6);
    events = engine::Input::takePointerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, engine::PointerEvent::Type::Cancel);
}

TEST(InputScript, KeysArriveAtTheirFrameForThatFrameOnly) {
    auto s = InputScript::parse(
        "{\"frame\":5,\"key\":\"Escape\"}\n{\"frame\":9,\"key\":\"AC Back\"}\n", "in.jsonl");
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.lastFrame(), 9);
    engine::Input::endFrame();
    s.deliver(4);
    EXPECT_FALSE(engine::Input::keyPressedThisFrame(SDLK_ESCAPE));
    s.deliver(5);
    EXPECT_TRUE(engine::Input::keyPressedThisFrame(SDLK_ESCAPE));
    engine::Input::endFrame();
    EXPECT_FALSE(engine::Input::keyPressedThisFrame(SDLK_ESCAPE)) << "a press lasts one frame";
    s.deliver(9);
    EXPECT_TRUE(engine::Input::keyPressedThisFrame(SDLK_AC_BACK));
    // Clears the last press so that it does not reach a later test.
    engine::Input::endFrame();
}

TEST(InputScript, DropsArriveAtTheirFrameAndLastUntilTheFrameEnds) {
    auto s = InputScript::parse(
        "{\"frame\":7,\"drop\":\"pictures/cat.svg\"}\n{\"frame\":7,\"drop\":\"b.png\"}\n",
        "in.jsonl");
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.lastFrame(), 7);
    engine::Input::endFrame();
    s.deliver(6);
    EXPECT_TRUE(engine::Input::takeDrops().empty());
    s.deliver(7);
    EXPECT_EQ(engine::Input::takeDrops(), (std::vector<std::string>{"pictures/cat.svg", "b.png"}));
    EXPECT_TRUE(engine::Input::takeDrops().empty()) << "taken once";
    s.deliver(7);
    engine::Input::endFrame();
    EXPECT_TRUE(engine::Input::takeDrops().empty()) << "what no one took is gone";
}

TEST(InputScript, MalformedLinesNameTheLine) {
    const char* cases[][2] = {
        {"{\"frame\":1,\"down\":[1,2]}\n{\"frame\":2,\"down\":[1]}\n", "in.jsonl:2"},
        {"{\"frame\":1,\"down\":[1e999,2]}\n", "in.jsonl:1"},
        {"{\"frame\":-1,\"up\":[1,2]}\n", "in.jsonl:1"},
        {"{\"frame\":1,\"tap\":[1,2]}\n", "needs one of"},
        {"[1,2]\n", "not a JSON object"},
        {"{\"frame\":1,\"key\":\"NoSuchKey\"}\n", "the name of a key"},
        {"{\"frame\":1,\"key\":27}\n", "the name of a key"},
        {"{\"frame\":1,\"cancel\":1}\n", "\"cancel\" needs true"},
        {"{\"frame\":1,\"drop\":\"\"}\n", "\"drop\" needs the path"},
        {"{\"frame\":1,\"drop\":[\"a.svg\"]}\n", "\"drop\" needs the path"},
    };
    for (auto& c : cases) {
        try {
            InputScript::parse(c[0], "in.jsonl");
            ADD_FAILURE() << "accepted: " << c[0];
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c[1]), std::string::npos) << e.what();
        }
    }
}

// Every event searches the scene for its receiver: a frame of hundreds of
// thousands would stall for minutes, so a script is refused past the limit a
// frame can take in, while a frame at the limit is fine.
TEST(InputScript, AFrameOfTooManyEventsIsRefused) {
    auto frameOf = [](size_t events) {
        std::string text;
        for (size_t i = 0; i < events; ++i)
            text += i % 2 ? "{\"frame\":5,\"up\":[1,2]}\n" : "{\"frame\":5,\"down\":[1,2]}\n";
        return text;
    };
    EXPECT_EQ(InputScript::parse(frameOf(InputScript::kMaxEventsPerFrame), "in.jsonl").size(),
              InputScript::kMaxEventsPerFrame);
    try {
        InputScript::parse(frameOf(InputScript::kMaxEventsPerFrame + 1), "in.jsonl");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("in.jsonl:1001: more than 1000 events in frame 5"),
                  std::string::npos)
            << e.what();
    }
}
