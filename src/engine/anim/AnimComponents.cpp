/*
 * Makes Animator usable from templates and from calls by name. The controller and updateMode
 * fields go through custom readers because each accepts particular JSON forms, while speed is read
 * straight into its member. The two bound methods unpack a text argument and forward it. The same
 * registration call also adds the controller asset kind and the object properties that curves can
 * drive.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/Reflection.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorProperties.h"

namespace engine {

namespace {

// Writes the field directly and leaves playback state alone; Animator::ensureReady notices the
// changed pointer at its next call and rebuilds then.
void readController(Animator& a, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        a.controller.reset();
        return;
    }
    // A stored controller is JSON text in the store, not an asset the template
    // reader knows how to make, so resource references are resolved here.
    if (j.is_object() && j.contains("resource") && j["resource"].is_string()) {
        const std::string path = j["resource"].get<std::string>();
        // A non-empty refusal is the reason this path may not be loaded, so it is reported before
        // any load is tried.
        if (std::string why = Resources::instance().refusal(path); !why.empty()) ctx.fail(why);
        a.controller = AnimatorController::load(path);
        if (!a.controller) ctx.fail("no animator controller at '" + path + "'");
        return;
    }
    if (!ctx.resolveAsset) ctx.fail("asset references are not available here");
    auto asset = ctx.resolveAsset(j);
    // The cast gives null for an asset of another kind, which the next line turns into a read
    // error.
    a.controller = std::dynamic_pointer_cast<AnimatorController>(asset);
    if (!a.controller) ctx.fail("the referenced asset is not an AnimatorController");
}

void readUpdateMode(Animator& a, const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Normal") {
            a.updateMode = AnimatorUpdateMode::Normal;
            return;
        }
        if (s == "UnscaledTime") {
            a.updateMode = AnimatorUpdateMode::UnscaledTime;
            return;
        }
    }
    ctx.fail("expected \"Normal\" or \"UnscaledTime\"");
}

}  // namespace

void registerAnimComponents() {
    ComponentRegistry::global()
        .add<Animator>("Animator")
        .field("controller",
               std::function<void(Animator&, const Json&, ReadContext&)>(readController))
        .field("speed", &Animator::speed)
        .field("updateMode",
               std::function<void(Animator&, const Json&, ReadContext&)>(readUpdateMode))
        .method("SetTrigger",
                std::function<void(Animator&, const CallArg&)>([](Animator& a, const CallArg& arg) {
                    // An argument that holds anything but text is ignored without a warning.
                    if (auto* s = std::get_if<std::string>(&arg)) a.SetTrigger(*s);
                }))
        .method("Play",
                std::function<void(Animator&, const CallArg&)>([](Animator& a, const CallArg& arg) {
                    if (auto* s = std::get_if<std::string>(&arg)) a.Play(*s);
                }));
    AnimatorController::registerAssetKind();
    AnimatorProperties::registerObjectProperties();
}

}  // namespace engine
