/*
 * Reads clips from JSON and computes curve values. Reading does the checking: it accepts only
 * curves with at least one key, finite numbers, times from 0 upwards in order, and a length above
 * 0. Evaluation relies on that order for its binary search, and code that divides by a clip's
 * length relies on it being positive.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

namespace {

// Maps progress 0..1 through a segment to 0..1, with both ends fixed. At t = 0.25, In gives
// 0.0625, Out 0.4375 and InOut 0.125; the two halves of InOut meet at 0.5.
float shape(Ease ease, float t) {
    switch (ease) {
        case Ease::In:
            return t * t;
        case Ease::Out:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::Linear:
            break;
    }
    return t;
}

// Has no return after the last check, so it depends on ctx.fail not returning.
Ease readEase(const Json& j, ReadContext& ctx) {
    if (!j.is_string()) ctx.fail("a key's ease must be a text");
    const std::string s = j.get<std::string>();
    if (s == "linear") return Ease::Linear;
    if (s == "in") return Ease::In;
    if (s == "out") return Ease::Out;
    if (s == "inOut") return Ease::InOut;
    ctx.fail("unknown ease '" + s + "' (expected linear, in, out or inOut)");
}

// An absent optional entry reads as empty text, but an entry of the wrong type fails whether
// required or not.
std::string readText(const Json& j, const char* name, ReadContext& ctx, bool required) {
    auto it = j.find(name);
    if (it == j.end()) {
        if (required) ctx.fail(std::string("missing \"") + name + "\"");
        return {};
    }
    if (!it->is_string()) ctx.fail(std::string("\"") + name + "\" must be a text");
    return it->get<std::string>();
}

}  // namespace

float AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than the time, so the key before it starts the segment. Where keys
    // share a time inside the range, the last of them is used, which makes a step.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1;
    // The starting key's ease applies. From [0, 10, "in"] to [2, 20], time 1 gives t = 0.5, shaped
    // to 0.25, so the value is 12.5.
    return a.value + (b.value - a.value) * shape(a.ease, t);
}

AnimationClip AnimationClip::fromJson(const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.fail("a clip must be an object");
    AnimationClip clip;
    // ctx.field is the location used while reading. It is extended for each part, such as
    // ".curves[2]", and put back before returning so the caller's later reads are not reported
    // under this clip.
    const std::string field = ctx.field;
    if (auto it = j.find("loop"); it != j.end()) {
        ctx.field = field + ".loop";
        FieldCodec<bool>::read(*it, clip.loop, ctx);
    }
    float lastKey = 0;
    if (auto it = j.find("curves"); it != j.end()) {
        if (!it->is_array()) ctx.fail("\"curves\" must be an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& c = (*it)[i];
            ctx.field = field + ".curves[" + std::to_string(i) + "]";
            if (!c.is_object()) ctx.fail("a curve must be an object");
            AnimationCurve curve;
            curve.path = readText(c, "path", ctx, false);
            curve.component = readText(c, "component", ctx, false);
            // Both names become the empty component, which is how Animator::bind recognises a
            // property of the object itself.
            if (curve.component == "Transform" || curve.component == "GameObject")
                curve.component.clear();
            curve.property = readText(c, "property", ctx, true);
            auto keys = c.find("keys");
            if (keys == c.end() || !keys->is_array() || keys->empty())
                ctx.fail("a curve needs a non-empty \"keys\" array");
            for (const Json& k : *keys) {
                if (!k.is_array() || k.size() < 2 || k.size() > 3 || !k[0].is_number() ||
                    !k[1].is_number())
                    ctx.fail("a key must be [time, value] or [time, value, ease]");
                Keyframe key{detail::finiteFloat(k[0], ctx), detail::finiteFloat(k[1], ctx),
                             Ease::Linear};
                if (k.size() == 3) key.ease = readEase(k[2], ctx);
                if (key.time < 0) ctx.fail("a key's time must not be negative");
                // Equal times are allowed: [1, 0] followed by [1, 5] jumps from 0 to 5 at time 1.
                if (!curve.keys.empty() && key.time < curve.keys.back().time)
                    ctx.fail("keys must be in time order");
                curve.keys.push_back(key);
            }
            lastKey = std::max(lastKey, curve.keys.back().time);
            clip.curves.push_back(std::move(curve));
        }
    }
    ctx.field = field + ".length";
    if (auto it = j.find("length"); it != j.end()) {
        FieldCodec<float>::read(*it, clip.length, ctx);
        // Written as a negated comparison so that NaN is rejected too. A length shorter than the
        // last key is accepted.
        if (!(clip.length > 0)) ctx.fail("a clip's length must be greater than 0");
    } else {
        clip.length = lastKey > 0 ? lastKey : 1;
    }
    ctx.field = field;
    return clip;
}

}  // namespace engine
