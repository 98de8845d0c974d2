/*
 * Plays one controller state at a time and writes its clip's curve values into the object and its
 * children. Each update advances the state's time, then either takes the first transition that
 * holds or samples the clip; entering a state samples as well, so a change shows at once.
 * ensureReady must come before any use of the playback state, because it rebuilds that state when
 * the controller pointer has changed. values_ runs parallel to the controller's parameters and
 * bindings_ to the current clip's curves.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Errors.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/Time.h"

namespace engine {

// Copies the settings only. Playback state and bindings are left out, since bindings refer to
// objects found below the original; the copy makes its own in ensureReady.
Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      speed(other.speed),
      updateMode(other.updateMode) {}

// 32-bit FNV-1a: each byte is XORed in before the multiplication, which wraps as unsigned
// arithmetic does. Reading bytes as unsigned char keeps those above 127 from being sign-extended.
uint32_t Animator::stringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string Animator::where() const {
    return "animator on '" + (ownerOrNull() ? gameObject().path() : std::string("?")) + "'";
}

void Animator::setController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    // Resetting first makes even the same controller start over. Without an owner the rebuild
    // waits, because sampling needs the game object.
    reset();
    if (ownerOrNull()) ensureReady();
}

void Animator::reset() {
    built_.reset();
    values_.clear();
    state_ = -1;
    stateSeconds_ = 0;
    bindings_.clear();
}

bool Animator::ensureReady() {
    if (!controller) {
        // The controller was taken away after playback was built, so parameter values and bindings
        // that belonged to it are dropped.
        if (built_) reset();
        return false;
    }
    if (built_ == controller) return true;
    reset();
    // Set before enter, which samples: if a property setter calls back into this animator, it then
    // finds it ready instead of starting a second rebuild. The parameter values are filled before
    // enter for the same reason. Triggers start unset whatever their default says.
    built_ = controller;
    for (auto& p : controller->parameters())
        values_.push_back(p.type == AnimatorParameterType::Bool && p.defaultValue);
    enter(controller->defaultState(), 0);
    return true;
}

void Animator::onAwake() {
    ensureReady();
}

void Animator::onUpdate() {
    update(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                          : Time::deltaTime());
}

void Animator::enter(int state, float normalizedTime) {
    const AnimatorState& s = controller->states()[state];
    state_ = state;
    // Converts a fraction of the clip to seconds: 0.25 of a 2 s clip is 0.5 s. Seconds are kept as
    // the running position, and speed plays no part here.
    stateSeconds_ = static_cast<double>(normalizedTime) * s.clip.length;
    // One empty binding per curve of the new clip, which must exist before sample indexes them.
    bindings_.assign(s.clip.curves.size(), Binding{});
    sample();
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!ensureReady()) {
        EngineLog::warning(where() + ": Play('" + std::string(stateName) +
                           "') without a controller");
        return;
    }
    int s = controller->findState(stateName);
    if (s < 0) {
        EngineLog::warning(where() + ": no state named '" + std::string(stateName) + "'");
        return;
    }
    // The name is looked up here so that the warning can quote it; the layer check is left to the
    // hash overload.
    Play(controller->states()[s].nameHash, layer, normalizedTime);
}

void Animator::Play(uint32_t stateNameHash, int layer, float normalizedTime) {
    if (!ensureReady()) {
        EngineLog::warning(where() + ": Play without a controller");
        return;
    }
    if (layer != 0 && layer != -1) {
        EngineLog::warning(where() + ": no layer " + std::to_string(layer));
        return;
    }
    int s = controller->findState(stateNameHash);
    if (s < 0) {
        EngineLog::warning(where() + ": no state with hash " + std::to_string(stateNameHash));
        return;
    }
    enter(s, normalizedTime);
}

// Returns the parameter's index, or -1 after a warning if there is no controller or no parameter
// of that name and type. It consults the controller, not values_, so the index fits values_ only
// once ensureReady has run.
int Animator::parameter(std::string_view name, AnimatorParameterType type,
                        const char* operation) const {
    if (!controller) {
        EngineLog::warning(where() + ": " + operation + "('" + std::string(name) +
                           "') without a controller");
        return -1;
    }
    int p = controller->findParameter(name);
    if (p < 0 || controller->parameters()[p].type != type) {
        EngineLog::warning(where() + ": " + operation + ": no " +
                           (type == AnimatorParameterType::Bool ? "bool" : "trigger") +
                           " parameter '" + std::string(name) + "'");
        return -1;
    }
    return p;
}

void Animator::SetBool(std::string_view name, bool value) {
    int p = parameter(name, AnimatorParameterType::Bool, "SetBool");
    // The index came from the present controller while values_ may still belong to an earlier one,
    // so ensureReady has to run before the write. The trigger methods follow the same order.
    if (p >= 0 && ensureReady()) values_[p] = value;
}

bool Animator::GetBool(std::string_view name) const {
    int p = parameter(name, AnimatorParameterType::Bool, "GetBool");
    if (p < 0) return false;
    // A const method cannot rebuild, so when stale() is true it answers with the default from the
    // controller.
    return stale() ? controller->parameters()[p].defaultValue : static_cast<bool>(values_[p]);
}

void Animator::SetTrigger(std::string_view name) {
    int p = parameter(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (p >= 0 && ensureReady()) values_[p] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int p = parameter(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (p >= 0 && ensureReady()) values_[p] = false;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    // A wrong layer throws here, whereas HasState answers false and Play only warns.
    if (layer != 0) throw InvalidArgument(where() + ": no layer " + std::to_string(layer));
    AnimatorStateInfo info;
    if (!controller) return info;
    const bool fresh = stale();
    const AnimatorState& s = controller->states()[fresh ? controller->defaultState() : state_];
    info.name = s.name;
    info.tag = s.tag;
    info.shortNameHash = s.nameHash;
    info.length = s.clip.length;
    info.speed = s.speed;
    info.loop = s.clip.loop;
    // Not wrapped for looping clips: 5 s into a 2 s clip reads 2.5, so the whole part counts
    // finished loops.
    info.normalizedTime = fresh ? 0 : static_cast<float>(stateSeconds_ / s.clip.length);
    return info;
}

bool Animator::HasState(int layer, uint32_t stateNameHash) const {
    return layer == 0 && controller && controller->findState(stateNameHash) >= 0;
}

// A negative exitTime means no time requirement. All conditions must hold, and with none the exit
// time alone decides. The time is not wrapped, so on a looping clip an exitTime of 0.9 stays
// satisfied after the first pass reaches it.
bool Animator::holds(const AnimatorTransition& t, double normalizedTime) const {
    if (t.exitTime >= 0 && normalizedTime < t.exitTime) return false;
    for (auto& c : t.conditions) {
        bool v = values_[c.parameter];
        if (controller->parameters()[c.parameter].type == AnimatorParameterType::Trigger) {
            if (!v) return false;
        } else if (v != c.equals) {
            return false;
        }
    }
    return true;
}

// Uses up the triggers this transition tested, before entering the target, so they cannot fire
// another transition later. Triggers it did not test stay set.
void Animator::take(const AnimatorTransition& t) {
    for (auto& c : t.conditions)
        if (controller->parameters()[c.parameter].type == AnimatorParameterType::Trigger)
            values_[c.parameter] = false;
    enter(t.target, 0);
}

// Takes at most one transition per call, and the new state starts at 0. If a 2 s clip with
// exitTime 1 goes from 1.9 s to 2.1 s, the extra 0.1 s is not carried over.
void Animator::update(float seconds) {
    if (!ensureReady()) return;
    const AnimatorState& s = controller->states()[state_];
    stateSeconds_ += static_cast<double>(seconds) * speed * s.speed;
    const double normalized = stateSeconds_ / s.clip.length;
    // Any-state transitions come first; they never restart the state already playing.
    for (auto& t : controller->anyStateTransitions())
        if (t.target != state_ && holds(t, normalized)) return take(t);
    // Tried in stored order, so an earlier transition wins when several hold.
    for (auto& t : s.transitions)
        if (holds(t, normalized)) return take(t);
    sample();
}

bool Animator::bind(const AnimationCurve& curve, Binding& b) {
    // Keeps a binding while its reference is still set. Otherwise the lookup runs again on each
    // sample, which lets a curve pick up a child or component added later.
    if (b.objectSetter ? static_cast<bool>(b.object) : static_cast<bool>(b.component)) return true;
    b = Binding{};
    auto fail = [&](const std::string& why) {
        std::string key = curve.path + "|" + curve.component + "|" + curve.property;
        // Warns once per curve for the animator's life; reset does not clear the set, so a
        // repeated failure does not fill the log every frame.
        if (warned_.insert(key).second) EngineLog::warning(where() + ": " + why);
        return false;
    };
    GameObject* target = curve.path.empty() ? &gameObject() : gameObject().find(curve.path);
    if (!target) return fail("no child '" + curve.path + "' to animate");
    if (curve.component.empty()) {
        b.objectSetter = AnimatorProperties::findObjectProperty(curve.property);
        if (!b.objectSetter)
            return fail("'" + curve.property + "' is not an animatable object property");
        b.object = Ref<GameObject>(target);
        return true;
    }
    b.setter = AnimatorProperties::find(curve.component, curve.property);
    if (!b.setter) {
        std::string what = "'";
        what += curve.component;
        what += '.';
        what += curve.property;
        what += "' is not an animatable property";
        return fail(what);
    }
    const ComponentType* type = ComponentRegistry::global().find(curve.component);
    for (auto& c : target->components()) {
        if (c->isDestroyed()) continue;
        // A registered type matches through isInstance; without one, the component's type name has
        // to be equal.
        if (type ? type->isInstance(*c) : c->typeName() == curve.component) {
            b.component = Ref<Component>(c);
            return true;
        }
    }
    b.setter = nullptr;
    std::string what = "'";
    what += target->path();
    what += "' has no ";
    what += curve.component;
    what += " to animate";
    return fail(what);
}

void Animator::sample() {
    const AnimatorState& s = controller->states()[state_];
    const AnimationClip& clip = s.clip;
    double t = stateSeconds_;
    if (clip.loop) {
        // fmod keeps the sign of the time, so playing backwards needs the shift below: -0.5 s in a
        // 2 s clip becomes 1.5 s. At 4 s the remainder is 0 and the clip shows 2 s, while a state
        // just entered at 0 stays at 0.
        t = std::fmod(t, static_cast<double>(clip.length));
        if (t < 0) t += clip.length;
        // The end of a play-through shows the last frame, not the first of the next.
        if (t == 0 && stateSeconds_ > 0) t = clip.length;
    } else {
        t = std::clamp(t, 0.0, static_cast<double>(clip.length));
    }
    // A setter may run code that enters another state, which refills bindings_ for a different
    // clip. Comparing with the state at the start ends the loop then, so the old clip's remaining
    // curves do not overwrite the new pose.
    const int state = state_;
    for (size_t i = 0; i < clip.curves.size() && state_ == state; ++i) {
        const AnimationCurve& curve = clip.curves[i];
        Binding& b = bindings_[i];
        if (!bind(curve, b)) continue;
        float v = curve.evaluate(static_cast<float>(t));
        if (b.objectSetter) {
            if (GameObject* o = b.object.get()) (*b.objectSetter)(*o, v);
        } else if (Component* c = b.component.get()) {
            (*b.setter)(*c, v);
        }
    }
}

}  // namespace engine
