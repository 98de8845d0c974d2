#include "services/ResLoader.h"

#include "engine/Errors.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "services/TaskEx.h"

namespace Vorn {

namespace {

// Why `key` gives no template: nothing there (and why), or a file that is no
// template, with the parse position of bad JSON.
std::string whyNoTemplate(const std::string& key) {
    std::string why;
    auto asset = engine::Resources::instance().load(key, &why);
    if (auto text = std::dynamic_pointer_cast<engine::TextAsset>(asset)) {
        try {
            (void)engine::Template::parse(text->text(), asset->source());
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    if (asset) return asset->source() + " is not a template";
    return why;
}

// The template at `key`, built under a parent that must still exist.
engine::Task<engine::GameObject*> build(std::string key, engine::Ref<engine::GameObject> parent,
                                        bool hadParent) {
    auto tpl =
        co_await TaskEx::ToTask<engine::Template>(engine::Resources::instance().loadAsync(key));
    if (!tpl)
        throw engine::NullReference("no object template at '" + key +
                                    "' to instantiate: " + whyNoTemplate(key));
    if (hadParent && !parent)
        throw engine::InvalidOperation("the parent for the instance of '" + key +
                                       "' was destroyed");
    try {
        co_return tpl->instantiate(engine::World::current(), parent.get());
    } catch (const engine::TemplateError&) {
        throw;  // names its file, object and field
    } catch (const std::exception& e) {
        // A component of the window that could not start names itself, not the window.
        throw engine::TemplateError(tpl->file() + ": " + e.what());
    }
}

}  // namespace

engine::Task<engine::GameObject*> ResLoader::InstantiateAsync(std::string key,
                                                              engine::GameObject* parent,
                                                              bool isWorldPos,
                                                              bool /*trackHandle*/) {
    engine::GameObject* obj =
        co_await build(std::move(key), engine::Ref<engine::GameObject>(parent), parent);
    // A template placed at local x 3 under a parent at world x 10 would show at 13; writing the
    // local values back as world values puts it at 3.
    if (isWorldPos && obj->parent()) {
        // The template's placement is meant as world placement.
        engine::Vec3 p = obj->localPosition();
        float r = obj->localRotation();
        obj->setPosition(p);
        obj->setRotation(r);
    }
    co_return obj;
}

engine::Task<engine::GameObject*> ResLoader::InstantiateAsync(std::string key,
                                                              engine::Vec3 position,
                                                              engine::Quaternion rotation,
                                                              engine::GameObject* parent,
                                                              bool /*trackHandle*/) {
    engine::GameObject* obj =
        co_await build(std::move(key), engine::Ref<engine::GameObject>(parent), parent);
    obj->setPosition(position);
    // Just the rotation's z angle, in degrees, is applied; turns about the other axes do not reach
    // the object.
    obj->setRotation(rotation.zDegrees());
    co_return obj;
}

engine::Task<std::shared_ptr<engine::Asset>> ResLoader::LoadAssetAsync(std::string key,
                                                                       TypeCheck isT) {
    auto asset =
        co_await TaskEx::ToTask<engine::Asset>(engine::Resources::instance().loadAsync(key));
    // A missing asset skips the type check, which needs an object to look at, and is returned as
    // null.
    if (asset && !isT(*asset))
        throw engine::InvalidCast("the asset at '" + key + "' is not of the requested type");
    co_return asset;
}

}  // namespace Vorn
