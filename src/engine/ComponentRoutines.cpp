// Frame routines and delayed calls of components: both are tied to the
// component's lifetime token, so they end when the component is destroyed.

#include "engine/Component.h"
#include "engine/async/Routine.h"
#include "engine/async/Scheduler.h"

namespace engine {

void Component::startRoutine(Routine routine) {
    if (destroyed_) return;
    Scheduler::current().startRoutine(lifetime(), std::move(routine));
}

void Component::stopAllRoutines() {
    if (Scheduler* s = Scheduler::tryCurrent()) {
        s->stopRoutines(lifetime());
        s->delayedCalls().cancelAll(lifetime());
    }
}

void Component::invoke(const std::string& name, float seconds, std::function<void()> fn) {
    if (destroyed_) return;
    Scheduler::current().delayedCalls().invoke(lifetime(), name, seconds, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) {
    if (Scheduler* s = Scheduler::tryCurrent()) s->delayedCalls().cancel(lifetime(), name);
}

bool Component::isInvoking(const std::string& name) const {
    Scheduler* s = Scheduler::tryCurrent();
    return s && s->delayedCalls().isInvoking(lifetime(), name);
}

}  // namespace engine
