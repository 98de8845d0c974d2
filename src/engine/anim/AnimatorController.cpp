/*
 * Turns JSON into a checked state machine in which references by name have become indices. Parsing
 * keeps a fixed order, because each part looks names up in what came before: parameters, then all
 * states by name, then clips and transitions, then the default state. A fault leaves by exception,
 * so no half-built controller is handed out. Loading by path wraps this in a cache and turns the
 * exception into an error line and nullptr, while the registered asset kind lets it through.
 */
#include "engine/anim/AnimatorController.h"

#include <unordered_map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"

namespace engine {

namespace {

std::string text(const Json& j, const char* name, ReadContext& ctx) {
    auto it = j.find(name);
    // The tests run left to right, so get() is reached only for a string. The return below relies
    // on ctx.fail throwing; otherwise it would read through end().
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
        ctx.fail(std::string("needs a non-empty \"") + name + "\" text");
    return it->get<std::string>();
}

}  // namespace

int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Parsing refuses duplicate names, not duplicate hashes; if two names hashed alike, the state
// declared first would be returned.
int AnimatorController::findState(uint32_t nameHash) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.fail("an animator controller must be an object");
    auto c = std::make_shared<AnimatorController>();
    const std::string field = ctx.field;
    // Moves the error position to an entry, below the position the caller had: with the caller at
    // "controller", "states[2]" becomes "controller.states[2]"; with an empty one it stays
    // "states[2]". Call it before a check, so that a failure names the right entry.
    auto at = [&](const std::string& where) {
        ctx.field = field.empty() ? where : field + "." + where;
    };

    if (auto it = j.find("parameters"); it != j.end()) {
        if (!it->is_array()) ctx.fail("\"parameters\" must be an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& p = (*it)[i];
            at("parameters[" + std::to_string(i) + "]");
            if (!p.is_object()) ctx.fail("a parameter must be an object");
            AnimatorParameter param;
            param.name = text(p, "name", ctx);
            const std::string type = text(p, "type", ctx);
            if (type == "bool")
                param.type = AnimatorParameterType::Bool;
            else if (type == "trigger")
                param.type = AnimatorParameterType::Trigger;
            else
                ctx.fail("parameter '" + param.name + "' has the unknown type '" + type +
                         "' (bool or trigger)");
            if (auto d = p.find("default"); d != p.end())
                FieldCodec<bool>::read(*d, param.defaultValue, ctx);
            // Checked before the push, so the parameter can't match itself.
            if (c->findParameter(param.name) >= 0)
                ctx.fail("parameter '" + param.name + "' is declared twice");
            c->parameters_.push_back(std::move(param));
        }
    }

    auto states = j.find("states");
    at("states");
    if (states == j.end() || !states->is_array() || states->empty())
        ctx.fail("needs a non-empty \"states\" array");
    // Names first, so transitions may point forward.
    for (size_t i = 0; i < states->size(); ++i) {
        // Each state keeps the index it has in the JSON array, since a faulty entry throws instead
        // of being skipped. The second pass below pairs states_[i] with states[i] on that basis.
        const Json& s = (*states)[i];
        at("states[" + std::to_string(i) + "]");
        if (!s.is_object()) ctx.fail("a state must be an object");
        AnimatorState state;
        state.name = text(s, "name", ctx);
        if (c->findState(state.name) >= 0) ctx.fail("state '" + state.name + "' is declared twice");
        state.nameHash = Animator::stringToHash(state.name);
        if (auto t = s.find("tag"); t != s.end()) FieldCodec<std::string>::read(*t, state.tag, ctx);
        if (auto sp = s.find("speed"); sp != s.end())
            FieldCodec<float>::read(*sp, state.speed, ctx);
        c->states_.push_back(std::move(state));
    }

    // Serves both the per-state lists and anyState. Target and condition names become indices
    // here: with states Hidden and Shown in that order, a transition to Shown gets target 1.
    auto readTransitions = [&](const Json& list, const std::string& where) {
        std::vector<AnimatorTransition> out;
        at(where);
        if (!list.is_array()) ctx.fail("transitions must be an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& t = list[i];
            at(where + "[" + std::to_string(i) + "]");
            if (!t.is_object()) ctx.fail("a transition must be an object");
            AnimatorTransition tr;
            const std::string to = text(t, "to", ctx);
            tr.target = c->findState(to);
            if (tr.target < 0) ctx.fail("transition to the undeclared state '" + to + "'");
            if (auto e = t.find("exitTime"); e != t.end())
                FieldCodec<float>::read(*e, tr.exitTime, ctx);
            if (auto conds = t.find("conditions"); conds != t.end()) {
                if (!conds->is_array()) ctx.fail("\"conditions\" must be an array");
                for (const Json& cond : *conds) {
                    if (!cond.is_object()) ctx.fail("a condition must be an object");
                    AnimatorCondition ac;
                    // An entry with both keys counts as a trigger condition; its "bool" and
                    // "equals" are not read.
                    if (cond.contains("trigger")) {
                        const std::string name = text(cond, "trigger", ctx);
                        ac.parameter = c->findParameter(name);
                        // The sign test must come first, since -1 would index outside parameters_.
                        if (ac.parameter < 0 ||
                            c->parameters_[ac.parameter].type != AnimatorParameterType::Trigger)
                            ctx.fail("condition on '" + name +
                                     "', which is not a declared trigger");
                    } else if (cond.contains("bool")) {
                        const std::string name = text(cond, "bool", ctx);
                        ac.parameter = c->findParameter(name);
                        if (ac.parameter < 0 ||
                            c->parameters_[ac.parameter].type != AnimatorParameterType::Bool)
                            ctx.fail("condition on '" + name + "', which is not a declared bool");
                        if (auto eq = cond.find("equals"); eq != cond.end())
                            FieldCodec<bool>::read(*eq, ac.equals, ctx);
                    } else {
                        ctx.fail("a condition needs a \"trigger\" or a \"bool\"");
                    }
                    tr.conditions.push_back(ac);
                }
            }
            // With neither, nothing would hold the transition back. A negative exitTime means
            // none, so -1 without conditions is refused just like leaving it out, while 0 is
            // accepted.
            if (tr.conditions.empty() && tr.exitTime < 0)
                ctx.fail("a transition needs conditions or an exit time");
            out.push_back(std::move(tr));
        }
        return out;
    };

    for (size_t i = 0; i < states->size(); ++i) {
        const Json& s = (*states)[i];
        const std::string where = "states[" + std::to_string(i) + "]";
        // A state without a clip keeps its default-constructed one.
        if (auto clip = s.find("clip"); clip != s.end()) {
            at(where + ".clip");
            c->states_[i].clip = AnimationClip::fromJson(*clip, ctx);
        }
        if (auto tr = s.find("transitions"); tr != s.end())
            c->states_[i].transitions = readTransitions(*tr, where + ".transitions");
    }
    if (auto any = j.find("anyState"); any != j.end())
        c->anyState_ = readTransitions(*any, "anyState");

    // Optional: without it defaultState_ stays 0, the first declared state, which exists because
    // an empty "states" array was refused.
    if (auto d = j.find("defaultState"); d != j.end()) {
        at("defaultState");
        if (!d->is_string()) ctx.fail("\"defaultState\" must be a state name");
        c->defaultState_ = c->findState(d->get<std::string>());
        if (c->defaultState_ < 0)
            ctx.fail("the default state '" + d->get<std::string>() + "' is not declared");
    }
    // The caller may go on reading with the same ctx, so it gets its own position back.
    ctx.field = field;
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::load(std::string_view resourcePath) {
    // Parsed controllers are kept beside the text they came from: the store
    // caches the text, so one parse per text asset.
    struct Parsed {
        // Weak, so the cache doesn't keep a text alive once its other owners drop it. Comparing
        // the locked pointer with the asset at hand also tells a reloaded text from an expired one
        // at the same address.
        std::weak_ptr<Asset> source;
        std::shared_ptr<AnimatorController> controller;
    };
    static std::unordered_map<std::string, Parsed> parsed;
    const std::string path(resourcePath);
    auto asset = Resources::instance().load(path);
    // The resource may already be a controller, in which case there is no text to parse or cache.
    if (auto ready = std::dynamic_pointer_cast<AnimatorController>(asset)) return ready;
    auto textAsset = std::dynamic_pointer_cast<TextAsset>(asset);
    if (!textAsset) {
        EngineLog::error("animator controller '" + path +
                         "': " + (asset ? "the resource is not a JSON text" : "no such resource"));
        return nullptr;
    }
    if (auto it = parsed.find(path); it != parsed.end() && it->second.source.lock() == asset)
        return it->second.controller;
    try {
        Json data = Json::parse(textAsset->text());
        ReadContext ctx;
        ctx.file = path;
        auto c = fromJson(data, ctx);
        c->setName(textAsset->name());
        // Stored only after a successful parse, so a faulty text is parsed and reported again on
        // the next call. A new text for the same path replaces the entry; whoever holds the old
        // controller keeps it through the shared_ptr.
        parsed[path] = {asset, c};
        return c;
    } catch (const std::exception& e) {
        EngineLog::error("animator controller '" + path + "': " + e.what());
        return nullptr;
    }
}

// The lambda only widens the return type to Asset. Unlike in load, an exception from fromJson
// passes on to whoever reads the asset.
void AnimatorController::registerAssetKind() {
    AssetKinds::add(
        "AnimatorController",
        [](const Json& j, ReadContext& ctx) -> std::shared_ptr<Asset> { return fromJson(j, ctx); });
}

}  // namespace engine
