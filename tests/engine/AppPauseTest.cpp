// Application pause through the real frame loop: the window's and the system's
// lifecycle events pause every component and stop scaled game time until the
// application resumes.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace {

// Drives a headless engine with SDL lifecycle events and checks what a component in its world
// notices. A component records the pause callbacks, the physics steps and whether a half-second
// delayed call has run. The fixture starts an engine in its own data folder, adds that component
// and runs one frame, so it has started before a test sends its first event. An event takes effect
// in two steps: it is queued with SDL, then the next engine frame picks it up.
struct PauseWatcher : engine::Component {
    std::vector<bool> heard;
    int fixedSteps = 0;
    bool delayedCallRan = false;
    void onStart() override {
        invoke("later", 0.5f, [this] { delayedCallRan = true; });
    }
    void onFixedUpdate() override { ++fixedSteps; }
    void onApplicationPause(bool paused) override { heard.push_back(paused); }
};

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}
SDL_Event appEvent(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

class AppPauseTest : public ::testing::Test {
  protected:
    AppPauseTest() {
        // Process id and test name together keep test processes that run side by side out of each
        // other's data folder.
        dir = std::filesystem::temp_directory_path() /
              ("brisko-pause-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        engine::EngineConfig config;
        config.headless = true;
        config.dataDir = dir;
        engine = std::make_unique<engine::Engine>(config);
        std::string error;
        EXPECT_TRUE(engine->start(&error)) << error;
        watcher = engine->world().createObject("Watcher")->addComponent<PauseWatcher>();
        // This frame runs onStart, so the 0.5 s call is already pending when a test pauses the
        // application.
        engine->frame();
    }
    ~AppPauseTest() override {
        // The engine goes before its data folder is removed. The component behind watcher lives in
        // the engine's world, so the pointer must not be used after this.
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    void deliver(SDL_Event e) {
        // SDL copies the event into its queue, so passing the address of the parameter is enough;
        // nothing reacts until the frame below.
        SDL_PushEvent(&e);
        engine->frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame();
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> engine;
    PauseWatcher* watcher = nullptr;
};

TEST_F(AppPauseTest, EachLifecycleEventPausesAndItsCounterpartResumes) {
    struct Case {
        const char* what;
        SDL_Event pause, resume;
    };
    const Case cases[] = {
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED),
         windowEvent(SDL_WINDOWEVENT_RESTORED)},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_SHOWN)},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"background", appEvent(SDL_APP_DIDENTERBACKGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one component and one engine, so the record is emptied here, and each
        // case must end resumed or the next would not hear its pause.
        watcher->heard.clear();
        deliver(c.pause);
        EXPECT_TRUE(engine->applicationPaused());
        EXPECT_EQ(watcher->heard, (std::vector<bool>{true}));
        deliver(c.pause);  // the same again changes nothing
        EXPECT_EQ(watcher->heard.size(), 1u);
        deliver(c.resume);
        EXPECT_FALSE(engine->applicationPaused());
        EXPECT_EQ(watcher->heard, (std::vector<bool>{true, false}));
    }
}

TEST_F(AppPauseTest, GameTimeStandsStillUntilEveryReasonIsGone) {
    deliver(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    const float before = engine::Time::time();
    const int steps = watcher->fixedSteps;
    // A second reason to pause joins the first. It must not send another pause callback, which the
    // exact list checked at the end of the test confirms.
    deliver(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    frames(120);
    EXPECT_EQ(engine::Time::time(), before);
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    EXPECT_EQ(watcher->fixedSteps, steps) << "no physics while paused";
    EXPECT_FALSE(watcher->delayedCallRan) << "a delay in game time waits too";
    // A headless frame lasts 1/60 s: the fixture's frame, the two events' frames and these 120
    // make 123 frames, or 2.05 s.
    EXPECT_GT(engine::Time::realtimeSinceStartup(), 2.0f) << "real time goes on";

    deliver(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(engine->applicationPaused()) << "still without the focus";
    frames(10);
    EXPECT_EQ(engine::Time::time(), before);
    deliver(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(watcher->heard, (std::vector<bool>{true, false}));
    // 40 frames of 1/60 s are about 0.67 s of game time, enough for the 0.5 s call to come due.
    frames(40);
    EXPECT_GT(engine::Time::time(), before + 0.5f);
    EXPECT_GT(watcher->fixedSteps, steps);
    EXPECT_TRUE(watcher->delayedCallRan);
}

}  // namespace
