#pragma once
// LoaderMgr: loads assets by key and builds new objects from stored templates by
// key, awaitably, from the resource store (the default) or the keyed asset
// system, and passes on the keyed asset system's own operations. The windows
// come in through it. What must be there at once - the first scene at start-up,
// the tables, the sound clips and a level's picture within the frame that starts
// it - is read from the resource store directly.
//
//   auto window = co_await Game::GetMgr<Vorn::LoaderMgr>()->Instantiate("_UI/" + name);

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/KeyedAssets.h"
#include "framework/HookList.h"
#include "framework/MonoSingleton.h"
#include "framework/TypeName.h"
#include "services/AALoader.h"
#include "services/ILoader.h"
#include "services/ResLoader.h"

namespace Vorn {

class LoaderMgr : public MonoSingleton<LoaderMgr> {
  public:
    // Used when a caller passes no loader; a ResLoader.
    std::shared_ptr<ILoader> defaultLoader;
    // For callers that want the keyed asset system explicitly.
    std::shared_ptr<AALoader> aa;
    // Called once the keyed asset system is initialised by InitiallizeAA.
    HookList onInited;

    LoaderMgr() = default;
    LoaderMgr(const LoaderMgr& other) : MonoSingleton(other) {}

    // Creation step: makes the two loaders.
    void onAwake() override;

    engine::Task<engine::GameObject*> Instantiate(const std::string& key, ILoader* loader = nullptr,
                                                  engine::GameObject* parent = nullptr,
                                                  bool instantiateInWorldSpace = false,
                                                  bool trackHandle = true);
    engine::Task<engine::GameObject*> Instantiate(const std::string& key, ILoader* loader,
                                                  engine::Vec3 position,
                                                  engine::Quaternion rotation,
                                                  engine::GameObject* parent = nullptr,
                                                  bool trackHandle = true);
    // As Instantiate; without a parent the object goes under the manager's own
    // object and lives as long as it.
    engine::Task<engine::GameObject*> InstantiateDontDestroy(const std::string& key,
                                                             ILoader* loader = nullptr,
                                                             engine::GameObject* parent = nullptr,
                                                             bool instantiateInWorldSpace = false,
                                                             bool trackHandle = true);
    engine::Task<engine::GameObject*> InstantiateDontDestroy(const std::string& key,
                                                             ILoader* loader, engine::Vec3 position,
                                                             engine::Quaternion rotation,
                                                             engine::GameObject* parent = nullptr,
                                                             bool trackHandle = true);

    // The asset at `key` as a T; nothing for a missing key. A manager that has no
    // default loader yet fails the task.
    template <typename T>
    engine::Task<std::shared_ptr<T>> LoadAsync(std::string key, ILoader* loader = nullptr) {
        ILoader& chosen = choose(loader);
        co_return co_await chosen.LoadAsync<T>(std::move(key));
    }

    // Starts the keyed asset system's initialisation without waiting for it;
    // onInited runs once it has succeeded.
    void InitiallizeAA();

    // ---- the keyed asset system's operations, passed on unchanged ---------------
    std::string RuntimePath() const { return keyed().runtimePath(); }
    std::string StreamingAssetsSubFolder() const { return keyed().streamingAssetsSubFolder(); }
    engine::Resources& ResourceManager() const { return keyed().resourceManager(); }
    const std::vector<std::shared_ptr<engine::ResourceLocator>>& ResourceLocators() const {
        return keyed().resourceLocators();
    }
    engine::AsyncOperationHandle<std::shared_ptr<engine::ResourceLocator>> Initialize() const {
        return keyed().initialize();
    }
    engine::AsyncOperationHandle<> DownloadDependencies(const std::string& key) const {
        return keyed().downloadDependencies(key);
    }
    engine::AsyncOperationHandle<int64_t> GetDownloadSize(const std::string& key) const {
        return keyed().getDownloadSize(key);
    }
    engine::AsyncOperationHandle<std::shared_ptr<engine::ResourceLocator>> LoadContentCatalog(
        const std::string& catalogPath, const std::string& providerSuffix = {}) const {
        return keyed().loadContentCatalog(catalogPath, providerSuffix);
    }
    engine::AsyncOperationHandle<std::vector<engine::ResourceLocation>> LoadResourceLocations(
        const std::string& key) const {
        return keyed().loadResourceLocations(key);
    }
    engine::AsyncOperationHandle<std::vector<engine::ResourceLocation>> LoadResourceLocations(
        const std::vector<std::string>& keys, engine::MergeMode mode) const {
        return keyed().loadResourceLocations(keys, mode);
    }
    template <typename T>
    engine::AsyncOperationHandle<std::shared_ptr<T>> LoadAsset(const std::string& key) const {
        return keyed().loadAsset<T>(key);
    }
    template <typename T>
    engine::AsyncOperationHandle<std::shared_ptr<T>> LoadAsset(
        const engine::ResourceLocation& location) const {
        return keyed().loadAsset<T>(location);
    }
    template <typename T>
    engine::AsyncOperationHandle<std::vector<std::shared_ptr<T>>> LoadAssets(
        const std::vector<std::string>& keys,
        std::function<void(const std::shared_ptr<T>&)> callback, engine::MergeMode mode) const {
        return keyed().loadAssets<T>(keys, std::move(callback), mode);
    }
    template <typename T>
    engine::AsyncOperationHandle<std::vector<std::shared_ptr<T>>> LoadAssets(
        const std::vector<engine::ResourceLocation>& locations,
        std::function<void(const std::shared_ptr<T>&)> callback) const {
        return keyed().loadAssets<T>(locations, std::move(callback));
    }
    template <typename T>
    engine::AsyncOperationHandle<std::vector<std::shared_ptr<T>>> LoadAssets(
        const std::string& key, std::function<void(const std::shared_ptr<T>&)> callback) const {
        return keyed().loadAssets<T>(key, std::move(callback));
    }
    // Keyed instantiation returning its handle. A key with a parent or a
    // placement goes through InstantiationParameters: the plain key forms above
    // are the loader's own.
    engine::AsyncOperationHandle<engine::GameObject*> Instantiate(
        const std::string& key, const engine::InstantiationParameters& params,
        bool trackHandle = true) const {
        return keyed().instantiate(key, params, trackHandle);
    }
    engine::AsyncOperationHandle<engine::GameObject*> Instantiate(
        const engine::ResourceLocation& location, engine::GameObject* parent = nullptr,
        bool instantiateInWorldSpace = false, bool trackHandle = true) const;
    engine::AsyncOperationHandle<engine::GameObject*> Instantiate(
        const engine::ResourceLocation& location, engine::Vec3 position,
        engine::Quaternion rotation, engine::GameObject* parent = nullptr,
        bool trackHandle = true) const;
    engine::AsyncOperationHandle<engine::GameObject*> Instantiate(
        const engine::ResourceLocation& location, const engine::InstantiationParameters& params,
        bool trackHandle = true) const {
        return keyed().instantiate(location, params, trackHandle);
    }
    engine::AsyncOperationHandle<engine::SceneInstance> LoadScene(
        const std::string& key, engine::LoadSceneMode mode = engine::LoadSceneMode::Single,
        bool activateOnLoad = true, int priority = 100) const {
        return keyed().loadScene(key, mode, activateOnLoad, priority);
    }
    engine::AsyncOperationHandle<engine::SceneInstance> LoadScene(
        const engine::ResourceLocation& location,
        engine::LoadSceneMode mode = engine::LoadSceneMode::Single, bool activateOnLoad = true,
        int priority = 100) const {
        return keyed().loadScene(location, mode, activateOnLoad, priority);
    }
    engine::AsyncOperationHandle<engine::SceneInstance> UnloadScene(
        const engine::AsyncOperationHandle<engine::SceneInstance>& handle,
        bool autoReleaseHandle = true) const {
        return keyed().unloadScene(handle, autoReleaseHandle);
    }
    engine::AsyncOperationHandle<engine::SceneInstance> UnloadScene(
        const engine::SceneInstance& scene, bool autoReleaseHandle = true) const {
        return keyed().unloadScene(scene, autoReleaseHandle);
    }
    void Release(const engine::AsyncOperationHandle<>& handle) const { keyed().release(handle); }
    void Release(const std::shared_ptr<engine::Asset>& asset) const { keyed().release(asset); }
    bool ReleaseInstance(const engine::AsyncOperationHandle<engine::GameObject*>& handle) const {
        return keyed().releaseInstance(handle);
    }
    // Releases and destroys an instance the keyed asset system made; false for
    // any other object, which is left alone.
    bool ReleaseInstance(engine::GameObject* instance) const {
        return keyed().releaseInstance(instance);
    }
    std::string ResolveInternalId(const std::string& id) const {
        return keyed().resolveInternalId(id);
    }

  private:
    static engine::KeyedAssets& keyed() { return engine::KeyedAssets::instance(); }
    ILoader& choose(ILoader* loader) const;
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::LoaderMgr, "Vorn.LoaderMgr")
