#pragma once
// Engine: start-up and shutdown of the subsystems, and the frame loop.
//
// Per frame: time, window and scripted input events, first-frame callbacks,
// fixed steps (0.02 s, at most a few catch-up steps, as many as fit the frame;
// see CatchUp) each followed by the physics step and its contacts, per-frame
// callbacks, tasks and frame routines waiting for this frame, late callbacks,
// rendering, deferred destruction.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AppLifecycle.h"
#include "engine/FramePacer.h"
#include "engine/Input.h"
#include "engine/Termination.h"
#include "engine/World.h"

union SDL_Event;

namespace engine {

struct EngineConfig {
    bool headless = false;
    int frames = -1;  // quit after this many frames; -1: until the window closes
    std::optional<uint64_t> seed;
    std::filesystem::path dataDir;
    std::filesystem::path assets = "assets";
    int width = 540;
    int height = 960;
    int safeTop = 0;
    int safeBottom = 0;
    // Width-to-height range of the view the game draws in (Screen): a portrait
    // playfield from a tall phone (2:5) to the playfield's design shape (2:3); a window
    // of any other shape shows the view centred in a surround.
    float minAspect = 0.4f;
    float maxAspect = 2.0f / 3.0f;
    std::filesystem::path inputFile;
    std::filesystem::path eventsFile;
    std::filesystem::path screenshot;
    // Headless runs draw nothing per frame unless asked; the screenshot at the end of
    // a run is drawn on its own. Tests that read pixels mid-run switch this on.
    bool drawHeadlessFrames = true;
    // Headless runs read a simulated wall clock (WallClock) starting here,
    // in seconds since the epoch; unset: WallClock::kSimulatedStart.
    std::optional<double> clockStart;
    std::string title = "Brisko";
};

class Engine;
class Scheduler;

// A subsystem that hooks into the frame loop (window and rendering, audio, UI
// event system). Modules run in the order they were added.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    virtual bool start(Engine&, std::string* /*error*/) { return true; }
    virtual void handleEvent(const SDL_Event&) {}
    virtual void beginFrame() {}
    virtual void render() {}
    virtual void endFrame() {}
    // The frame is over, all of it: from before its events (`start`) to now (`end`), in
    // SDL's performance counter.
    virtual void frameDone(uint64_t /*start*/, uint64_t /*end*/) {}
    virtual void shutdown() {}
};

class Engine {
  public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* instance();

    // Starts SDL (video only with a window), the settings store, the resource store
    // and every module. Returns false with a reason on failure.
    bool start(std::string* error);
    void addModule(std::unique_ptr<EngineModule> module);
    template <typename T>
    T* module() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // Runs frames until quit is requested or the frame budget is spent; a window's
    // loop is held to the target frame rate (FramePacer), a headless one is not.
    void run();
    // One frame of the loop.
    void frame();
    // False once quit is requested or the frame budget is spent.
    bool running() const {
        return !quit_ && !Termination::requested() &&
               (config_.frames < 0 || framesRun_ < config_.frames);
    }
    void requestQuit() { quit_ = true; }
    // Whether the application may end itself: a browser page may not, its visitor closes it.
    static bool canQuit();
    bool quitRequested() const { return quit_; }
    // Calls the quit callbacks, flushes settings, stops modules. Idempotent.
    void shutdown();

    // Application pause, as the window's lifecycle events deliver it: every
    // component hears onApplicationPause, and scaled game time stands still
    // until the application resumes. Changes nothing when already so.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }

    const EngineConfig& config() const { return config_; }
    World& world() { return world_; }
    int framesRun() const { return framesRun_; }

  private:
    void pollEvents();
    double now() const;

    EngineConfig config_;
    std::unique_ptr<Scheduler> scheduler_;
    Scheduler* previousScheduler_ = nullptr;
    World world_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::optional<InputScript> script_;
    FramePacer pacer_;
    CatchUp catchUp_;
    AppLifecycle lifecycle_;
    double accumulator_ = 0;
    double lastTime_ = 0;
    int framesRun_ = 0;
    bool quit_ = false;
    bool paused_ = false;
    bool started_ = false;
    bool stopped_ = false;
    bool sdlStarted_ = false;
};

}  // namespace engine
