#pragma once
// AnimationClip: curves that drive float properties of an object and its
// children over a clip's length. Keys are interpolated linearly; a key's ease
// shapes the segment that starts at it.

#include <string>
#include <vector>

#include "engine/Reflection.h"

namespace engine {

enum class Ease { Linear, In, Out, InOut };

struct Keyframe {
    float time = 0;
    float value = 0;
    Ease ease = Ease::Linear;
};

struct AnimationCurve {
    // Object below the animated one, "child/grandchild"; empty for the object itself.
    std::string path;
    // Registered component type, or empty for the object's own properties
    // (transform and active flag).
    std::string component;
    std::string property;
    std::vector<Keyframe> keys;  // sorted by time

    // The value at `time`; held at the first/last key outside the keys' range.
    float evaluate(float time) const;
};

struct AnimationClip {
    float length = 1;
    bool loop = false;
    std::vector<AnimationCurve> curves;

    // Reads {"length": s, "loop": b, "curves": [{"path", "component", "property",
    // "keys": [[t, v] or [t, v, "in"|"out"|"inOut"|"linear"], ...]}]}. Without a
    // length the last key's time is used (1 s when that is 0).
    static AnimationClip fromJson(const Json& j, ReadContext& ctx);
};

}  // namespace engine
