/*
 * Holds what waits on frames, scaled time and real time, and on each tick resumes what has come
 * due. A tick first destroys the frames of dead routines, then moves the due waits into a local
 * list, resumes them, and last runs the delayed calls. Routines are also listed in routines_, and
 * their control records decide whether a wait may still resume them. The free functions reach the
 * instance through g_current, which does not own it.
 */
#include "engine/async/Scheduler.h"

#include <utility>

#include "engine/async/Errors.h"

namespace engine {

namespace {
Scheduler* g_current = nullptr;
// Absorbs the rounding of time summed frame by frame.
constexpr double kTimeSlack = 1e-9;

bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

Scheduler::Scheduler(const Clock& clock) : clock_(clock), delayedCalls_(clock) {}

Scheduler::~Scheduler() {
    clear();
    if (g_current == this) g_current = nullptr;
}

Scheduler& Scheduler::current() {
    if (!g_current) throw InvalidOperation("no scheduler is installed on this thread");
    return *g_current;
}

Scheduler* Scheduler::tryCurrent() noexcept {
    return g_current;
}

Scheduler* Scheduler::setCurrent(Scheduler* scheduler) noexcept {
    return std::exchange(g_current, scheduler);
}

void Scheduler::resumeAfterFrames(int frames, Continuation next) {
    // Started at frame 10 with frames 3, the wait is due at the first tick whose frame count is 13
    // or more.
    frameWaits_.push_back(FrameWait{clock_.frameCount() + frames, std::move(next)});
}

void Scheduler::resumeAfterSeconds(double seconds, TimeKind kind, Continuation next) {
    timeWaits(kind).emplace(clock_.time(kind) + seconds, std::move(next));
}

void Scheduler::tick() {
    if (ticking_) throw InvalidOperation("Scheduler::tick called from inside a tick");
    ticking_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{ticking_};

    // A wait left by a routine destroyed here still holds its control record, whose null frame
    // makes resume() do nothing.
    reapRoutines();

    // Collect everything due before resuming anything: whatever the resumed
    // code starts waiting for now belongs to a later tick.
    std::vector<Continuation> due;
    const int frame = clock_.frameCount();
    std::vector<FrameWait> waiting;
    for (auto& wait : frameWaits_) {
        if (wait.dueFrame <= frame) {
            due.push_back(std::move(wait.next));
        } else {
            waiting.push_back(std::move(wait));
        }
    }
    frameWaits_ = std::move(waiting);
    for (TimeKind kind : {TimeKind::Scaled, TimeKind::Real}) {
        auto& waits = timeWaits(kind);
        // The slack lets a wait due at 1.0 resume when ten steps of 0.1 have summed to
        // 0.9999999999999999. Equal due times keep their insertion order in the multimap.
        auto end = waits.upper_bound(clock_.time(kind) + kTimeSlack);
        for (auto it = waits.begin(); it != end; ++it) due.push_back(std::move(it->second));
        waits.erase(waits.begin(), end);
    }
    for (auto& next : due) next.resume();

    delayedCalls_.run();
}

void Scheduler::reapRoutines() noexcept {
    std::vector<std::shared_ptr<detail::RoutineControl>> dead;
    std::vector<std::shared_ptr<detail::RoutineControl>> live;
    for (auto& control : routines_) {
        if (!control->frame) continue;  // finished
        (control->alive() ? live : dead).push_back(std::move(control));
    }
    routines_ = std::move(live);
    // Destroying a frame runs its locals' destructors, which may start or stop
    // other routines; the list is consistent by now.
    for (auto& control : dead) control->destroyFrame();
}

void Scheduler::clear() noexcept {
    // Destroyed frames may, through their destructors, leave new waits behind;
    // a few rounds settle that.
    for (int round = 0; round < 8 && pendingCount() + delayedCalls_.pendingCount() > 0; ++round) {
        // Each container is moved aside first, so waits added by destructors go into the members
        // and not into a container being cleared.
        auto frames = std::move(frameWaits_);
        frameWaits_.clear();
        auto scaled = std::move(scaledWaits_);
        scaledWaits_.clear();
        auto real = std::move(realWaits_);
        realWaits_.clear();
        auto routines = std::move(routines_);
        routines_.clear();
        delayedCalls_.clear();
        // Destroys bare frames, but for a routine only sets its stopped flag; its frame goes in
        // the loop below.
        frames.clear();
        scaled.clear();
        real.clear();
        for (auto& control : routines) {
            control->stopped = true;
            control->destroyFrame();
        }
    }
}

std::size_t Scheduler::pendingCount() const noexcept {
    std::size_t liveRoutines = 0;
    for (auto& control : routines_) liveRoutines += control->frame ? 1 : 0;
    return frameWaits_.size() + scaledWaits_.size() + realWaits_.size() + liveRoutines;
}

RoutineHandle Scheduler::startRoutine(std::weak_ptr<void> owner, Routine routine) {
    // On this early return the Routine parameter's destructor destroys the unstarted frame.
    if (owner.expired() || !routine.frame_) return {};
    auto control = std::make_shared<detail::RoutineControl>();
    control->owner = std::move(owner);
    // Ownership passes to the control record; otherwise both it and the Routine would destroy the
    // frame.
    auto frame = std::exchange(routine.frame_, {});
    // Must be set before resume(), since the routine's first co_await copies it to know what to
    // resume.
    frame.promise().control_ = control;
    control->frame = frame;
    routines_.push_back(control);
    frame.resume();
    return RoutineHandle(control);
}

void Scheduler::stopRoutines(const std::weak_ptr<void>& owner) noexcept {
    for (auto& control : routines_) {
        // Only sets a flag: the caller may itself be one of these routines, still executing in its
        // frame.
        if (sameOwner(control->owner, owner)) control->stopped = true;
    }
}

RoutineHandle startRoutine(std::weak_ptr<void> owner, Routine routine) {
    return Scheduler::current().startRoutine(std::move(owner), std::move(routine));
}

void stopRoutines(const std::weak_ptr<void>& owner) {
    if (auto* scheduler = Scheduler::tryCurrent()) scheduler->stopRoutines(owner);
}

}  // namespace engine
