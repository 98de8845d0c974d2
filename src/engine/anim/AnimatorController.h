#pragma once
// AnimatorController: the state machine an Animator plays - parameters, states
// with their clips and tags, and the transitions between them. Declared in a
// template ({"kind": "AnimatorController", ...}) or stored as a JSON resource.
//
//   { "kind": "AnimatorController",
//     "parameters": [ {"name": "Show", "type": "trigger"}, {"name": "Play", "type": "bool",
//     "default": false} ], "defaultState": "Hidden", "anyState": [ {"to": "Shown", "conditions":
//     [{"trigger": "Show"}]} ], "states": [ {"name": "Hidden", "tag": "", "speed": 1, "clip":
//     {...},
//                  "transitions": [ {"to": "Idle", "exitTime": 1, "conditions": [{"bool": "Play",
//                  "equals": true}]} ]} ] }

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;
};

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    bool equals = true;  // bools only; a trigger condition holds while it is set
};

struct AnimatorTransition {
    int target = -1;  // index into the controller's states
    // Normalized time of the source state from which the transition may fire;
    // negative: at any time.
    float exitTime = -1;
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    uint32_t nameHash = 0;
    float speed = 1;
    AnimationClip clip;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController : public Asset {
  public:
    // Throws TemplateError naming `ctx.file` and the faulty entry.
    static std::shared_ptr<AnimatorController> fromJson(const Json& j, ReadContext& ctx);
    // The controller stored at a resource path (parsed once and kept), or nullptr
    // with an error line naming the path and the fault.
    static std::shared_ptr<AnimatorController> load(std::string_view resourcePath);
    // Makes "AnimatorController" a template asset kind.
    static void registerAssetKind();

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }

    int findParameter(std::string_view name) const;
    int findState(std::string_view name) const;
    int findState(uint32_t nameHash) const;

  private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> anyState_;
    int defaultState_ = 0;
};

}  // namespace engine
