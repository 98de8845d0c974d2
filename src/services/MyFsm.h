#pragma once
// A state machine with any-state transitions: a trigger declared for a
// destination leads there from whatever state the machine is in.
//
//   Vorn::MyFsm<State, Trigger> fsm(State::Any, State::Closed, engine::FiringMode::Queued);
//   StateMachineEx::Any(fsm.Configure(State::Showed), Trigger::Show).OnEntry(...);
//   co_await fsm.FireAnyAsync(Trigger::Show, false, false);   // no-op when already Showed

#include <map>

#include "engine/async/Errors.h"
#include "engine/async/Task.h"
#include "engine/fsm/EnumName.h"
#include "engine/fsm/StateMachine.h"
#include "services/StateMachineEx.h"

namespace Vorn {

template <typename S, typename T>
class MyFsm : public engine::StateMachine<S, T> {
  public:
    MyFsm(S any, S initialState, engine::FiringMode mode)
        : engine::StateMachine<S, T>(initialState, mode), defaultMode(mode), anyState(any) {}

    // One destination per trigger: a second declaration is a DuplicateKey and
    // the first one stays.
    void AddAnyTo(S state, T trigger) {
        if (anyToSet.contains(trigger)) {
            throw engine::DuplicateKey("any-state trigger " + engine::enumName(trigger) +
                                       " is already declared");
        }
        this->Configure(anyState).Permit(trigger, state);
        anyToSet.emplace(trigger, state);
    }

    MyFsm& ChangeFiringMode(engine::FiringMode mode) {
        this->SetFiringMode(mode);
        return *this;
    }

    // Enters the any-state without running any state's actions.
    void SetStateAsAny() { this->SetState(anyState); }

    void FireAny(T trigger, bool Immediate, bool canReEnter) {
        if (alreadyThere(trigger, canReEnter)) return;
        if (Immediate) this->SetFiringMode(engine::FiringMode::Immediate);
        SetStateAsAny();
        try {
            StateMachineEx::TryFire(*this, trigger);
        } catch (...) {
            this->SetFiringMode(defaultMode);
            throw;
        }
        this->SetFiringMode(defaultMode);
    }

    // The mode is restored as soon as the fire has returned its task, while
    // the transition may still be running.
    engine::Task<> FireAnyAsync(T trigger, bool Immediate, bool canReEnter) {
        if (alreadyThere(trigger, canReEnter)) return engine::Task<>::completed();
        if (Immediate) this->SetFiringMode(engine::FiringMode::Immediate);
        SetStateAsAny();
        auto task = StateMachineEx::TryFireAsync(*this, trigger);
        this->SetFiringMode(defaultMode);
        return task;
    }

    // Trigger -> destination of every any-state transition.
    std::map<T, S> anyToSet;
    // The mode given at construction, restored after every any-state fire.
    const engine::FiringMode defaultMode;
    const S anyState;

  private:
    bool alreadyThere(T trigger, bool canReEnter) const {
        auto it = anyToSet.find(trigger);
        return it != anyToSet.end() && it->second == this->State() && !canReEnter;
    }
};

}  // namespace Vorn
