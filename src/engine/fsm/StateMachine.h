#pragma once
// A finite state machine with plain and awaitable actions.
//
//   engine::StateMachine<State, Trigger> m(State::Closed, engine::FiringMode::Queued);
//   m.Configure(State::Closed).Permit(Trigger::Show, State::Showed);
//   m.Configure(State::Showed)
//       .Permit(Trigger::Close, State::Closed)
//       .OnEntry([&]() -> engine::Task<> { co_await engine::delaySeconds(0.3); })
//       .OnActivate([&] { ready = true; });
//   co_await m.FireAsync(Trigger::Show);
//
// A transition from A to B runs A's deactivation and exit actions, changes the
// state to B, then runs B's entry and then activation actions, each list in
// the order added; every awaitable action is awaited before the next starts.
// The initial state runs no action.
//
// Immediate firing handles a trigger fired during a transition at once, nested
// inside it. Queued firing puts it on a queue that the running transition
// works off in arrival order before its own task completes; the queued fire's
// task completes as soon as the trigger is queued. Firing a trigger the
// current state does not permit is an InvalidOperation (at once for Fire, in
// the task for FireAsync); a queued trigger that turns out not to be permitted
// when its turn comes is written to the task failure log, and the queue goes on.
//
// Actions may outlive nothing: if the machine is destroyed while a transition
// waits on an action, the transition ends there without touching it.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/Errors.h"
#include "engine/async/Task.h"
#include "engine/async/TaskFailureLog.h"
#include "engine/fsm/EnumName.h"

namespace engine {

enum class FiringMode { Immediate, Queued };

template <typename S, typename T>
struct Transition {
    S source;
    S destination;
    T trigger;
};

template <typename S, typename T>
class StateMachine;

// Configures one state of one machine. A light handle: copies configure the same state.
template <typename S, typename T>
class StateConfiguration {
  public:
    StateConfiguration(StateMachine<S, T>& machine, S state) : machine_(&machine), state_(state) {}

    StateMachine<S, T>& machine() const noexcept { return *machine_; }
    S state() const noexcept { return state_; }

    // One destination per trigger and state: permitting a trigger twice is a DuplicateKey.
    StateConfiguration& Permit(T trigger, S destination) {
        machine_->addPermit(state_, trigger, destination);
        return *this;
    }

    // Actions take no argument or the Transition, and return void (plain) or
    // Task<> (awaitable).
    template <typename F>
    StateConfiguration& OnEntry(F action) {
        machine_->rep(state_).entry.push_back(adapt(std::move(action)));
        return *this;
    }
    template <typename F>
    StateConfiguration& OnActivate(F action) {
        machine_->rep(state_).activate.push_back(adapt(std::move(action)));
        return *this;
    }
    template <typename F>
    StateConfiguration& OnExit(F action) {
        machine_->rep(state_).exit.push_back(adapt(std::move(action)));
        return *this;
    }
    template <typename F>
    StateConfiguration& OnDeactivate(F action) {
        machine_->rep(state_).deactivate.push_back(adapt(std::move(action)));
        return *this;
    }

  private:
    using Action = std::function<Task<>(const Transition<S, T>&)>;

    template <typename F>
    static Action adapt(F action) {
        using Tr = Transition<S, T>;
        if constexpr (std::is_invocable_v<F&, const Tr&>) {
            if constexpr (std::is_same_v<std::invoke_result_t<F&, const Tr&>, Task<>>) {
                return Action(std::move(action));
            } else {
                return [action = std::move(action)](const Tr& t) mutable {
                    action(t);
                    return Task<>::completed();
                };
            }
        } else {
            static_assert(std::is_invocable_v<F&>, "an action takes no argument or the transition");
            if constexpr (std::is_same_v<std::invoke_result_t<F&>, Task<>>) {
                return [action = std::move(action)](const Tr&) mutable { return action(); };
            } else {
                return [action = std::move(action)](const Tr&) mutable {
                    action();
                    return Task<>::completed();
                };
            }
        }
    }

    StateMachine<S, T>* machine_;
    S state_;
};

template <typename S, typename T>
class StateMachine {
  public:
    using Configuration = StateConfiguration<S, T>;

    StateMachine(S initialState, FiringMode mode) : state_(initialState), mode_(mode) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    virtual ~StateMachine() = default;

    Configuration Configure(S state) {
        rep(state);
        return Configuration(*this, state);
    }

    S State() const noexcept { return state_; }
    // Moves to the state without running any action.
    void SetState(S state) noexcept { state_ = state; }

    FiringMode GetFiringMode() const noexcept { return mode_; }
    void SetFiringMode(FiringMode mode) noexcept { mode_ = mode; }

    bool CanFire(T trigger) const { return destinationFor(state_, trigger).has_value(); }

    // Starts the transition; with only plain actions it is complete on return.
    // A failure of a transition that completes here is thrown; one that comes
    // after an awaitable action goes to the task failure log.
    void Fire(T trigger) {
        auto task = FireAsync(trigger);
        if (task.isDone()) task.result();
    }

    Task<> FireAsync(T trigger) {
        if (mode_ == FiringMode::Queued) {
            if (draining_) {
                queue_.push_back(trigger);
                return Task<>::completed();
            }
            return drainFrom(trigger);
        }
        return transition(trigger);
    }

    // Graphviz DOT text of the configured states and permitted transitions.
    std::string ToDotGraph() const {
        std::vector<S> nodes = order_;
        auto addNode = [&nodes](S s) {
            for (const S& known : nodes) {
                if (known == s) return;
            }
            nodes.push_back(s);
        };
        for (const S& s : order_) {
            for (const auto& permit : states_.at(s).permits) addNode(permit.second);
        }
        std::string dot = "digraph {\n  rankdir=LR;\n  node [shape=box, style=rounded];\n";
        for (const S& s : nodes) dot += "  " + quoted(enumName(s)) + ";\n";
        for (const S& s : order_) {
            for (const auto& [trigger, destination] : states_.at(s).permits) {
                dot += "  " + quoted(enumName(s)) + " -> " + quoted(enumName(destination)) +
                       " [label=" + quoted(enumName(trigger)) + "];\n";
            }
        }
        dot += "}\n";
        return dot;
    }

  private:
    friend class StateConfiguration<S, T>;
    using Action = std::function<Task<>(const Transition<S, T>&)>;
    using ActionList = std::vector<Action>;

    struct StateRep {
        std::vector<std::pair<T, S>> permits;
        ActionList entry, exit, activate, deactivate;
    };

    StateRep& rep(S state) {
        auto [it, added] = states_.try_emplace(state);
        if (added) order_.push_back(state);
        return it->second;
    }

    void addPermit(S state, T trigger, S destination) {
        auto& permits = rep(state).permits;
        for (const auto& permit : permits) {
            if (permit.first == trigger) {
                throw DuplicateKey("trigger " + enumName(trigger) +
                                   " is already permitted in state " + enumName(state));
            }
        }
        permits.emplace_back(trigger, destination);
    }

    std::optional<S> destinationFor(S state, T trigger) const {
        auto it = states_.find(state);
        if (it == states_.end()) return std::nullopt;
        for (const auto& permit : it->second.permits) {
            if (permit.first == trigger) return permit.second;
        }
        return std::nullopt;
    }

    // The action at `index` of a state's list, or an empty function. Looked up
    // afresh for every action because an action may configure the machine.
    Action actionAt(S state, ActionList StateRep::*list, std::size_t index) const {
        auto it = states_.find(state);
        if (it == states_.end() || index >= (it->second.*list).size()) return {};
        return (it->second.*list)[index];
    }

    Task<> runActions(std::weak_ptr<void> life, S state, ActionList StateRep::*list,
                      Transition<S, T> t) {
        for (std::size_t i = 0; !life.expired(); ++i) {
            Action action = actionAt(state, list, i);
            if (!action) break;
            co_await action(t);
        }
    }

    Task<> transition(T trigger) {
        std::weak_ptr<void> life = life_;
        const S source = state_;
        auto destination = destinationFor(source, trigger);
        if (!destination) {
            throw InvalidOperation("trigger " + enumName(trigger) + " is not permitted in state " +
                                   enumName(source));
        }
        const Transition<S, T> t{source, *destination, trigger};
        co_await runActions(life, source, &StateRep::deactivate, t);
        if (life.expired()) co_return;
        co_await runActions(life, source, &StateRep::exit, t);
        if (life.expired()) co_return;
        state_ = t.destination;
        co_await runActions(life, t.destination, &StateRep::entry, t);
        if (life.expired()) co_return;
        co_await runActions(life, t.destination, &StateRep::activate, t);
    }

    Task<> drainFrom(T first) {
        std::weak_ptr<void> life = life_;
        draining_ = true;
        std::exception_ptr firstError;
        try {
            co_await transition(first);
        } catch (...) {
            firstError = std::current_exception();
        }
        while (!life.expired() && !queue_.empty()) {
            const T next = queue_.front();
            queue_.pop_front();
            try {
                co_await transition(next);
            } catch (...) {
                reportTaskFailure("queued trigger " + enumName(next) + " failed",
                                  std::current_exception());
            }
        }
        if (!life.expired()) draining_ = false;
        if (firstError) std::rethrow_exception(firstError);
    }

    static std::string quoted(const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }

    S state_;
    FiringMode mode_;
    std::map<S, StateRep> states_;
    std::vector<S> order_;
    std::deque<T> queue_;
    bool draining_ = false;
    // Suspended transitions hold a weak reference to tell whether the machine still exists.
    std::shared_ptr<void> life_ = std::make_shared<int>(0);
};

}  // namespace engine
