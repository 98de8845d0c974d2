#pragma once
// Resumes coroutines waiting on frames and time. The frame loop calls tick()
// once per frame, right after the per-frame callbacks.
//
//   engine::Scheduler scheduler(engineClock);
//   engine::Scheduler::setCurrent(&scheduler);
//   ...
//   co_await engine::nextFrame();                              // the next frame's update
//   co_await engine::delayFrames(3);
//   co_await engine::delaySeconds(0.5);                        // game time: halts at time scale 0
//   co_await engine::delayMs(200, engine::TimeKind::Real);
//
// Waits started during a frame (including during its tick) are resumed no
// earlier than the next frame's tick. A delay of zero or less does not suspend.
// clear() destroys every frame still waiting; the destructor clears.

#include <coroutine>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "engine/async/Clock.h"
#include "engine/async/Continuation.h"
#include "engine/async/DelayedCalls.h"
#include "engine/async/Routine.h"

namespace engine {

class Scheduler {
  public:
    explicit Scheduler(const Clock& clock);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // The scheduler of the main thread. Throws InvalidOperation if none is installed.
    static Scheduler& current();
    static Scheduler* tryCurrent() noexcept;
    // Installs a scheduler (or none) and returns the previous one.
    static Scheduler* setCurrent(Scheduler* scheduler) noexcept;

    const Clock& clock() const noexcept { return clock_; }

    void tick();
    void clear() noexcept;

    // Continuations waiting for frames or time, plus routines still alive.
    std::size_t pendingCount() const noexcept;

    void resumeAfterFrames(int frames, Continuation next);
    void resumeAfterSeconds(double seconds, TimeKind kind, Continuation next);

    // Starts the routine at once (up to its first wait). An owner already gone
    // yields an empty handle and the routine never runs.
    RoutineHandle startRoutine(std::weak_ptr<void> owner, Routine routine);
    void stopRoutines(const std::weak_ptr<void>& owner) noexcept;

    DelayedCalls& delayedCalls() noexcept { return delayedCalls_; }

  private:
    struct FrameWait {
        int dueFrame;
        Continuation next;
    };
    using TimeWaits = std::multimap<double, Continuation>;

    void reapRoutines() noexcept;
    TimeWaits& timeWaits(TimeKind kind) {
        return kind == TimeKind::Scaled ? scaledWaits_ : realWaits_;
    }

    const Clock& clock_;
    std::vector<FrameWait> frameWaits_;
    TimeWaits scaledWaits_;
    TimeWaits realWaits_;
    std::vector<std::shared_ptr<detail::RoutineControl>> routines_;
    DelayedCalls delayedCalls_;
    bool ticking_ = false;
};

// Awaitable: resumes once the given number of frames has begun.
class FrameDelay {
  public:
    explicit FrameDelay(int frames) : frames_(frames) {}
    bool await_ready() const noexcept { return frames_ <= 0; }
    void await_suspend(std::coroutine_handle<> waiting) {
        // Look the scheduler up first: if that throws, the frame must not be owned yet.
        auto& scheduler = Scheduler::current();
        scheduler.resumeAfterFrames(frames_, Continuation::frame(waiting));
    }
    void subscribe(Continuation next) {
        Scheduler::current().resumeAfterFrames(frames_, std::move(next));
    }
    void await_resume() const noexcept {}

  private:
    int frames_;
};

// Awaitable: resumes once the given time has passed on the chosen clock.
class TimeDelay {
  public:
    TimeDelay(double seconds, TimeKind kind) : seconds_(seconds), kind_(kind) {}
    bool await_ready() const noexcept { return !(seconds_ > 0.0); }
    void await_suspend(std::coroutine_handle<> waiting) {
        auto& scheduler = Scheduler::current();
        scheduler.resumeAfterSeconds(seconds_, kind_, Continuation::frame(waiting));
    }
    void subscribe(Continuation next) {
        Scheduler::current().resumeAfterSeconds(seconds_, kind_, std::move(next));
    }
    void await_resume() const noexcept {}

  private:
    double seconds_;
    TimeKind kind_;
};

inline FrameDelay nextFrame() {
    return FrameDelay(1);
}
inline FrameDelay delayFrames(int frames) {
    return FrameDelay(frames);
}
inline TimeDelay delaySeconds(double seconds, TimeKind kind = TimeKind::Scaled) {
    return TimeDelay(seconds, kind);
}
inline TimeDelay delayMs(double milliseconds, TimeKind kind = TimeKind::Scaled) {
    return TimeDelay(milliseconds / 1000.0, kind);
}

}  // namespace engine
