#pragma once
// Helpers on any machine of the state-machine library: fire only when the
// current state permits it, declare any-state transitions while configuring,
// fire the default trigger on activation, and render the machine as DOT text.
//
//   if (!StateMachineEx::TryFire(fsm, Trigger::Show)) { ... }
//   co_await StateMachineEx::TryFireAsync(fsm, Trigger::Show);
//   StateMachineEx::Any(fsm.Configure(State::Showed), Trigger::Show);   // fsm is a MyFsm

#include <string>

#include "engine/async/Errors.h"
#include "engine/async/Task.h"
#include "engine/fsm/EnumName.h"
#include "engine/fsm/StateMachine.h"
#include "framework/Log.h"

namespace Vorn {

template <typename S, typename T>
class MyFsm;

namespace StateMachineEx {

template <typename S, typename T>
bool TryFire(engine::StateMachine<S, T>& machine, T trigger) {
    if (!machine.CanFire(trigger)) return false;
    machine.Fire(trigger);
    return true;
}

template <typename S, typename T>
engine::Task<> TryFireAsync(engine::StateMachine<S, T>& machine, T trigger) {
    if (machine.CanFire(trigger)) return machine.FireAsync(trigger);
    ::Log::Debug(engine::enumName(trigger) + " : fire失败 ");
    return engine::Task<>::completed();
}

// Makes the trigger lead to the configured state from any state of the
// configuration's machine, which must be a MyFsm (InvalidCast otherwise).
template <typename S, typename T>
engine::StateConfiguration<S, T> Any(engine::StateConfiguration<S, T> configuration, T trigger) {
    auto* fsm = dynamic_cast<MyFsm<S, T>*>(&configuration.machine());
    if (!fsm) throw engine::InvalidCast("Any needs a state configuration of a MyFsm");
    fsm->AddAnyTo(configuration.state(), trigger);
    return configuration;
}

// On activation of the configured state, fires the trigger type's default
// value if that state permits it.
template <typename S, typename T>
engine::StateConfiguration<S, T> OnActiveFireDefault(
    engine::StateConfiguration<S, T> configuration) {
    auto* machine = &configuration.machine();
    configuration.OnActivate([machine] { TryFire(*machine, T{}); });
    return configuration;
}

template <typename S, typename T>
std::string GetGraphString(const engine::StateMachine<S, T>& machine) {
    return machine.ToDotGraph();
}

}  // namespace StateMachineEx
}  // namespace Vorn

// Any instantiates MyFsm, so whoever includes these helpers gets it too.
#include "services/MyFsm.h"
