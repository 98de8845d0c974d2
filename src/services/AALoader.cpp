/*
 * Forwards each request to the shared KeyedAssets instance and turns the operation it returns into
 * a task through TaskEx; only the asset load adds a step of its own, a type check on the result.
 */
#include "services/AALoader.h"

#include "engine/assets/KeyedAssets.h"
#include "services/TaskEx.h"

namespace Vorn {

// Not a coroutine itself: the converted task goes straight to the caller.
engine::Task<engine::GameObject*> AALoader::InstantiateAsync(std::string key,
                                                             engine::GameObject* parent,
                                                             bool isWorldPos, bool trackHandle) {
    return TaskEx::ToTask(
        engine::KeyedAssets::instance().instantiate(key, parent, isWorldPos, trackHandle));
}

engine::Task<engine::GameObject*> AALoader::InstantiateAsync(std::string key, engine::Vec3 position,
                                                             engine::Quaternion rotation,
                                                             engine::GameObject* parent,
                                                             bool trackHandle) {
    return TaskEx::ToTask(
        engine::KeyedAssets::instance().instantiate(key, position, rotation, parent, trackHandle));
}

// The key and the type check are taken by value, so both live in the coroutine's frame across the
// wait.
engine::Task<std::shared_ptr<engine::Asset>> AALoader::LoadAssetAsync(std::string key,
                                                                      TypeCheck isT) {
    // Loaded as the base Asset type, which leaves the check for the wanted type to isT below.
    auto asset =
        co_await TaskEx::ToTask(engine::KeyedAssets::instance().loadAsset<engine::Asset>(key));
    // A keyed load of the wrong type fails, and a failed load yields nothing.
    co_return asset&& isT(*asset) ? asset : nullptr;
}

}  // namespace Vorn
