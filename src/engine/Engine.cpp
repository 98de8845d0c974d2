#include "engine/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <new>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/OutputFile.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/RunState.h"
#include "engine/Settings.h"
#include "engine/Termination.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "engine/assets/KeyedAssets.h"
#include "engine/async/Scheduler.h"
#include "engine/async/TaskFailureLog.h"
#include "engine/host/Host.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
Engine* g_engine = nullptr;
constexpr double kHeadlessDelta = 1.0 / 60.0;
constexpr int kMaxCatchUpSteps = 5;
// Of a window's frame, the time its fixed steps may take when it catches up: with the
// rest of a crowded frame (drawing, the game's own updates) it stays within the 33 ms
// of 30 frames a second.
constexpr double kCatchUpBudget = 0.020;

double steadySeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
// Destroyed objects freed after each frame (about 0.1 ms of work here).
constexpr size_t kObjectsFreedPerFrame = 256;

// glibc keeps small freed blocks apart ("fast bins") and merges them all at the next
// large allocation: the thousands of blocks of a picture freed over a few frames billed
// whichever frame next grew a big list, about half a millisecond. Without fast bins
// each block is merged as it is freed (the per-thread cache still takes the commonest
// sizes), so the cost stays in the frames that free.
void mergeFreedBlocksAtOnce() {
#if defined(__GLIBC__)
    static const bool done = mallopt(M_MXFAST, 0) == 1;
    (void)done;
#endif
}

class EngineClock : public Clock {
  public:
    int frameCount() const override { return Time::frameCount(); }
    double scaledTime() const override { return Time::timeAsDouble(); }
    double realTime() const override { return Time::realtimeAsDouble(); }
};
EngineClock g_clock;

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      catchUp_(Time::fixedDeltaTime(), kCatchUpBudget, kMaxCatchUpSteps) {
    g_engine = this;
    World::setCurrent(&world_);
}

Engine::~Engine() {
    shutdown();
    if (g_engine == this) g_engine = nullptr;
    if (&World::current() == &world_) World::setCurrent(nullptr);
}

Engine* Engine::instance() {
    return g_engine;
}

void Engine::addModule(std::unique_ptr<EngineModule> module) {
    modules_.push_back(std::move(module));
}

double Engine::now() const {
    if (config_.headless) return framesRun_ * kHeadlessDelta;
    return steadySeconds();
}

bool Engine::start(std::string* error) {
    if (started_) return true;
    mergeFreedBlocksAtOnce();
    if (config_.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // A process ends when it is asked to, even in the middle of a long frame (see
    // Termination); SDL's own handlers would only queue a quit for the next frame.
    if (host::canQuit()) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        Termination::install();
    }
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    Time::reset();
    if (config_.headless)
        WallClock::simulate(config_.clockStart.value_or(WallClock::kSimulatedStart));
    else
        WallClock::useSystemClock();
    Screen::setAspectRange(config_.minAspect, config_.maxAspect);
    Screen::setSize(config_.width, config_.height);
    Screen::setSafeInsets(config_.safeTop, config_.safeBottom);
    Screen::setCoveredInsets(0, 0);
    Random::seed(config_.seed.value_or(config_.headless ? 1 : SDL_GetPerformanceCounter()));
    Resources::instance().setRoot(config_.assets);
    Settings::instance().open(config_.dataDir.empty() ? defaultDataDirectory() : config_.dataDir);
    scheduler_ = std::make_unique<Scheduler>(g_clock);
    previousScheduler_ = Scheduler::setCurrent(scheduler_.get());
    setTaskFailureLogger([](std::string_view line) { EngineLog::error(line); });
    if (!config_.eventsFile.empty() && !EventLog::open(config_.eventsFile.string(), error))
        return false;
    if (!config_.screenshot.empty()) {
        // Its folder is made for it; what cannot be written is said now, not after the run.
        std::error_code ec;
        if (config_.screenshot.has_parent_path())
            std::filesystem::create_directories(config_.screenshot.parent_path(), ec);
        if (std::string why = OutputFile::refusal(config_.screenshot, "the screenshot");
            !why.empty()) {
            if (error) *error = why;
            return false;
        }
    }
    if (!config_.inputFile.empty()) {
        try {
            script_ = InputScript::load(config_.inputFile);
        } catch (const std::bad_alloc&) {
            if (error)
                *error = "the input script " + config_.inputFile.string() +
                         ": not enough memory to read it";
            return false;
        } catch (const std::exception& e) {
            if (error) *error = std::string("the input script ") + e.what();
            return false;
        }
    }
    for (auto& m : modules_)
        if (!m->start(*this, error)) return false;
    lastTime_ = now();
    started_ = true;
    return true;
}

void Engine::pollEvents() {
    SDL_Event e;
    std::optional<bool> paused;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (e.type == SDL_DROPFILE && e.drop.file) {
            // The event owns its copy of the path.
            Input::pushDrop(e.drop.file);
            SDL_free(e.drop.file);
            e.drop.file = nullptr;
        }
        if (auto state = lifecycle_.onEvent(e)) paused = state;
        for (auto& m : modules_) m->handleEvent(e);
    }
    // Only a change that stands at the end of the frame's events counts (a window
    // opening is hidden and shown at once).
    if (paused) setApplicationPaused(*paused);
}

void Engine::frame() {
    const uint64_t start = SDL_GetPerformanceCounter();
    double t = now();
    double delta = config_.headless ? kHeadlessDelta : std::clamp(t - lastTime_, 0.0, 0.1);
    // A window's frame takes on no more game time than the steps that fit it.
    if (!config_.headless) delta = catchUp_.frameDelta(delta, accumulator_, Time::timeScale());
    lastTime_ = t;
    Time::beginFrame(delta, config_.headless ? (framesRun_ + 1) * kHeadlessDelta : t);

    pollEvents();
    if (script_) script_->deliver(Time::frameCount());
    for (auto& m : modules_) m->beginFrame();

    world_.runStarts();
    accumulator_ += Time::deltaTime();
    const double fixed = Time::fixedDeltaTime();
    // Fixed-step code and the physics see the bodies where they are, not where the
    // last frame showed them.
    if (PhysicsWorld* physics = world_.physics(); physics && accumulator_ + 1e-9 >= fixed)
        physics->endShowBetweenSteps();
    int steps = 0;
    const int maxSteps = config_.headless ? kMaxCatchUpSteps : catchUp_.affordableSteps();
    while (accumulator_ + 1e-9 >= fixed && steps < maxSteps) {
        const double stepStart = config_.headless ? 0 : steadySeconds();
        Time::setInFixedStep(true);
        world_.runFixedUpdate();
        if (PhysicsWorld* physics = world_.physics()) {
            physics->syncTransforms();
            physics->step(static_cast<float>(fixed));
        }
        Time::setInFixedStep(false);
        accumulator_ -= fixed;
        ++steps;
        if (!config_.headless) catchUp_.stepTook(steadySeconds() - stepStart);
    }
    if (steps == maxSteps) accumulator_ = std::min(accumulator_, fixed);
    if (PhysicsWorld* physics = world_.physics())
        physics->showBetweenSteps(static_cast<float>(accumulator_ / fixed));

    world_.runStarts();
    world_.runUpdate();
    Scheduler::current().tick();
    Resources::instance().tick();
    KeyedAssets::instance().tick();
    world_.runLateUpdate();
    for (auto& m : modules_) m->render();
    world_.flushDestroyed();
    for (auto& m : modules_) m->endFrame();
    // With the frame on screen, some of what was destroyed is freed.
    world_.freeDestroyed(kObjectsFreedPerFrame);
    Input::endFrame();
    Settings::instance().flushIfDue();
    ++framesRun_;
    const uint64_t end = SDL_GetPerformanceCounter();
    for (auto& m : modules_) m->frameDone(start, end);
}

void Engine::run() {
    // A browser calls the frames itself (and paces them); elsewhere the loop is here.
    if (host::runFrameLoop(*this)) return;
    while (running()) {
        frame();
        if (config_.headless) continue;
        if (double wait = pacer_.waitAfterFrame(now()); wait > 0)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    Termination::loopEnded();
}

bool Engine::canQuit() {
    return host::canQuit();
}

void Engine::setApplicationPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Time::setPaused(paused);
    EventLog::write("engine", paused ? "pause" : "resume");
    world_.broadcastPause(paused);
}

void Engine::shutdown() {
    if (stopped_ || !started_) {
        stopped_ = true;
        return;
    }
    stopped_ = true;
    world_.broadcastQuit();
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) (*it)->shutdown();
    // The scene goes with its destruction callbacks once its last frame is drawn (the
    // final screenshot), while the settings and the event log still take what they write.
    world_.destroyAll();
    Settings::instance().flush();
    EventLog::close();
    // Pending task and routine frames go before the world they point into.
    if (scheduler_) {
        scheduler_->clear();
        Scheduler::setCurrent(previousScheduler_);
    }
    RunState::resetAll();
    if (sdlStarted_) SDL_Quit();
}

}  // namespace engine
