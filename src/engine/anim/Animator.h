#pragma once
// Animator: plays an AnimatorController on its object - one layer, a current
// state whose clip drives properties of the object and its children, bool and
// trigger parameters that move it between states.
//
//   auto* anim = object->addComponent<engine::Animator>();
//   anim->setController(engine::AnimatorController::load("_Anim/Fade"));
//   anim->SetTrigger("Show");
//   if (anim->GetCurrentAnimatorStateInfo(0).normalizedTime > 1) ...   // played through

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorProperties.h"

namespace engine {

// Which clock drives the animator: game time stops at time scale 0, unscaled
// time does not (window fades run while the game is paused).
enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    uint32_t shortNameHash = 0;
    // Play-throughs of the state's clip so far: 0.5 halfway through the first,
    // 1 at its end, 2.5 halfway through the third (looping or not).
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view n) const { return name == n; }
    bool IsTag(std::string_view t) const { return tag == t; }
};

class Animator : public Component {
  public:
    Animator() = default;
    // A copy plays the same controller with the same settings from its default state.
    Animator(const Animator& other);

    // Stable 32-bit hash of a state name (FNV-1a over its UTF-8 bytes).
    static uint32_t stringToHash(std::string_view name);

    std::shared_ptr<AnimatorController> controller;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Replaces the controller and starts over in its default state.
    void setController(std::shared_ptr<AnimatorController> c);

    // Plays a state from `normalizedTime`, restarting it when it is already playing.
    // Layer 0 is the only layer; -1 means it too.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(uint32_t stateNameHash, int layer = -1, float normalizedTime = 0);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // The state currently playing; an empty info when there is no controller.
    // Throws InvalidArgument for a layer other than 0.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    int layerCount() const { return controller ? 1 : 0; }
    bool HasState(int layer, uint32_t stateNameHash) const;

    // Advances the current state by `seconds` of the chosen clock, takes at most
    // one transition and writes the animated properties. The frame loop calls it
    // from onUpdate; tests may call it directly.
    void update(float seconds);

    void onAwake() override;
    void onUpdate() override;

  private:
    struct Binding {
        Ref<GameObject> object;
        Ref<Component> component;
        const AnimatorProperties::Setter* setter = nullptr;
        const AnimatorProperties::ObjectSetter* objectSetter = nullptr;
    };

    // Builds the runtime state for the current controller; false without one.
    bool ensureReady();
    bool stale() const { return built_ != controller || !controller; }
    void reset();
    int parameter(std::string_view name, AnimatorParameterType type, const char* operation) const;
    void enter(int state, float normalizedTime);
    bool holds(const AnimatorTransition& t, double normalizedTime) const;
    void take(const AnimatorTransition& t);
    void sample();
    bool bind(const AnimationCurve& curve, Binding& b);
    std::string where() const;

    // Runtime state, built for `built_` (the controller may be swapped by a template read).
    std::shared_ptr<AnimatorController> built_;
    std::vector<bool> values_;
    int state_ = -1;
    double stateSeconds_ = 0;
    std::vector<Binding> bindings_;
    std::set<std::string> warned_;
};

}  // namespace engine
