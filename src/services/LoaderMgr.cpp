/*
 * Sends load-by-key requests to a loader and fills in the parameters for keyed instantiation by
 * resource location. The task-returning calls pick their loader through choose, which falls back
 * on the default made in onAwake, so that step has to run before a call that passes no loader. The
 * handle-returning calls and InitiallizeAA go straight to the single keyed asset system and use
 * neither loader.
 */
#include "services/LoaderMgr.h"

#include "engine/Errors.h"
#include "framework/Log.h"
#include "services/TaskEx.h"

namespace Vorn {

void LoaderMgr::onAwake() {
    MonoSingleton::onAwake();
    defaultLoader = std::make_shared<ResLoader>();
    aa = std::make_shared<AALoader>();
}

// The result is a plain reference and keeps nothing alive: a loader passed in stays the caller's
// to own, and the default one lasts only while a shared pointer such as defaultLoader holds it.
ILoader& LoaderMgr::choose(ILoader* loader) const {
    if (loader) return *loader;
    // Only a manager that was never woken has no default loader.
    if (!defaultLoader)
        throw engine::InvalidOperation("LoaderMgr used before its creation step ran");
    return *defaultLoader;
}

engine::Task<engine::GameObject*> LoaderMgr::Instantiate(const std::string& key, ILoader* loader,
                                                         engine::GameObject* parent,
                                                         bool instantiateInWorldSpace,
                                                         bool trackHandle) {
    // choose throws on the spot when there is no default loader. Catching here turns that, or a
    // throw from the loader's own call, into a failed task, so the caller has one place to handle
    // errors: the await.
    try {
        return choose(loader).InstantiateAsync(key, parent, instantiateInWorldSpace, trackHandle);
    } catch (...) {
        return engine::Task<engine::GameObject*>::fromException(std::current_exception());
    }
}

engine::Task<engine::GameObject*> LoaderMgr::Instantiate(const std::string& key, ILoader* loader,
                                                         engine::Vec3 position,
                                                         engine::Quaternion rotation,
                                                         engine::GameObject* parent,
                                                         bool trackHandle) {
    try {
        return choose(loader).InstantiateAsync(key, position, rotation, parent, trackHandle);
    } catch (...) {
        return engine::Task<engine::GameObject*>::fromException(std::current_exception());
    }
}

engine::Task<engine::GameObject*> LoaderMgr::InstantiateDontDestroy(const std::string& key,
                                                                    ILoader* loader,
                                                                    engine::GameObject* parent,
                                                                    bool instantiateInWorldSpace,
                                                                    bool trackHandle) {
    // An explicit parent wins, and the object is then tied to that parent rather than to the
    // manager.
    return Instantiate(key, loader, parent ? parent : &gameObject(), instantiateInWorldSpace,
                       trackHandle);
}

engine::Task<engine::GameObject*> LoaderMgr::InstantiateDontDestroy(
    const std::string& key, ILoader* loader, engine::Vec3 position, engine::Quaternion rotation,
    engine::GameObject* parent, bool trackHandle) {
    return Instantiate(key, loader, position, rotation, parent ? parent : &gameObject(),
                       trackHandle);
}

engine::AsyncOperationHandle<engine::GameObject*> LoaderMgr::Instantiate(
    const engine::ResourceLocation& location, engine::GameObject* parent,
    bool instantiateInWorldSpace, bool trackHandle) const {
    engine::InstantiationParameters p;
    p.parent = parent;
    p.instantiateInWorldSpace = instantiateInWorldSpace;
    return keyed().instantiate(location, p, trackHandle);
}

engine::AsyncOperationHandle<engine::GameObject*> LoaderMgr::Instantiate(
    const engine::ResourceLocation& location, engine::Vec3 position, engine::Quaternion rotation,
    engine::GameObject* parent, bool trackHandle) const {
    engine::InstantiationParameters p;
    p.parent = parent;
    // Marks the position and rotation below as given; instantiateInWorldSpace keeps its default,
    // since this overload takes no such argument.
    p.setPositionAndRotation = true;
    p.position = position;
    p.rotation = rotation;
    return keyed().instantiate(location, p, trackHandle);
}

void LoaderMgr::InitiallizeAA() {
    // Initialisation can finish after the manager is gone, so the callback holds a Ref instead of
    // a raw this, and a null answer from it skips onInited.
    engine::Ref<LoaderMgr> self(this);
    keyed().initialize().completed +=
        [self](engine::AsyncOperationHandle<std::shared_ptr<engine::ResourceLocator>>& done) {
            // A failure is only logged: onInited stays silent, so its subscribers can't tell a
            // failed start from one still running.
            if (done.status() != engine::AsyncOperationStatus::Succeeded) {
                Log::Error("keyed asset initialisation failed: " + done.error());
                return;
            }
            if (LoaderMgr* mgr = self.get()) mgr->onInited.invoke();
        };
}

}  // namespace Vorn
