#pragma once
// KeyedAssets: assets addressed by key rather than by path. Locators (content
// catalogs, then the resource store itself) turn a key into resource paths;
// loads, instantiations and scene loads run as operations that are done on a
// later frame, when the frame loop calls tick(). Objects it instantiates are
// tracked so releaseInstance can tell its own instances from any other object.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/assets/AsyncOperationHandle.h"
#include "engine/assets/ResourceLocator.h"

namespace engine {

class Template;

// How the locations of several keys combine.
enum class MergeMode { None, UseFirst, Union, Intersection };
enum class LoadSceneMode { Single, Additive };

struct InstantiationParameters {
    GameObject* parent = nullptr;
    bool instantiateInWorldSpace = false;
    bool setPositionAndRotation = false;
    Vec3 position;
    Quaternion rotation;
};

// A scene brought in by key. Without activation on load its objects are made
// only when activate() is called.
class SceneInstance {
  public:
    bool isValid() const { return inner_ != nullptr; }
    const std::string& name() const;
    bool isActivated() const { return inner_ && inner_->activated; }
    // Root objects made for this scene that still exist.
    std::vector<GameObject*> rootObjects() const;
    void activate() const;
    bool operator==(const SceneInstance& o) const { return inner_ == o.inner_; }

  private:
    friend class KeyedAssets;
    struct Inner {
        std::string name;
        std::shared_ptr<const Template> scene;
        LoadSceneMode mode = LoadSceneMode::Single;
        bool activated = false;
        std::vector<Ref<GameObject>> roots;
    };
    std::shared_ptr<Inner> inner_;
};

class KeyedAssets {
  public:
    static KeyedAssets& instance();

    // Completes the operations started before this frame; called by the frame loop.
    void tick();
    // Runs `work` at the next tick (operations and package requests use it).
    void schedule(std::function<void()> work);
    // Forgets locators, tracked instances, loaded assets and pending work (tests).
    void reset();

    // The resource path of the catalog Initialize loads when it exists.
    void setCatalogPath(std::string path) { catalogPath_ = std::move(path); }
    std::string runtimePath() const;
    std::string streamingAssetsSubFolder() const { return "aa"; }
    Resources& resourceManager() const { return Resources::instance(); }
    // Catalogs in load order, the resource store's own locator last.
    const std::vector<std::shared_ptr<ResourceLocator>>& resourceLocators();
    void setInternalIdTransform(std::function<std::string(std::string_view)> transform) {
        idTransform_ = std::move(transform);
    }
    std::string resolveInternalId(std::string_view id) const;

    // Loads the default catalog; yields the locator initialisation produced.
    // Operations started before it initialise on their own.
    AsyncOperationHandle<std::shared_ptr<ResourceLocator>> initialize();
    AsyncOperationHandle<std::shared_ptr<ResourceLocator>> loadContentCatalog(
        const std::string& catalogPath, const std::string& providerSuffix = {});
    // Everything is local: a key that resolves has nothing left to download.
    AsyncOperationHandle<> downloadDependencies(const std::string& key);
    AsyncOperationHandle<int64_t> getDownloadSize(const std::string& key);

    AsyncOperationHandle<std::vector<ResourceLocation>> loadResourceLocations(
        const std::string& key);
    AsyncOperationHandle<std::vector<ResourceLocation>> loadResourceLocations(
        const std::vector<std::string>& keys, MergeMode mode);

    template <typename T>
    AsyncOperationHandle<std::shared_ptr<T>> loadAsset(const std::string& key) {
        return typedLoad<T>(key, {});
    }
    template <typename T>
    AsyncOperationHandle<std::shared_ptr<T>> loadAsset(const ResourceLocation& location) {
        return typedLoad<T>(location.primaryKey, location);
    }
    // Assets of another type among the locations are skipped; a location without
    // an asset fails the operation. `each` sees every asset loaded.
    template <typename T>
    AsyncOperationHandle<std::vector<std::shared_ptr<T>>> loadAssets(
        const std::vector<std::string>& keys, std::function<void(const std::shared_ptr<T>&)> each,
        MergeMode mode);
    template <typename T>
    AsyncOperationHandle<std::vector<std::shared_ptr<T>>> loadAssets(
        const std::vector<ResourceLocation>& locations,
        std::function<void(const std::shared_ptr<T>&)> each);
    template <typename T>
    AsyncOperationHandle<std::vector<std::shared_ptr<T>>> loadAssets(
        const std::string& key, std::function<void(const std::shared_ptr<T>&)> each) {
        return loadAssets<T>(std::vector<std::string>{key}, std::move(each), MergeMode::Union);
    }

    // Builds the object template the key names under `parent`. In world space
    // the copy keeps the template's placement as its world placement.
    AsyncOperationHandle<GameObject*> instantiate(const std::string& key,
                                                  GameObject* parent = nullptr,
                                                  bool instantiateInWorldSpace = false,
                                                  bool trackHandle = true);
    AsyncOperationHandle<GameObject*> instantiate(const std::string& key, Vec3 position,
                                                  Quaternion rotation, GameObject* parent = nullptr,
                                                  bool trackHandle = true);
    AsyncOperationHandle<GameObject*> instantiate(const std::string& key,
                                                  const InstantiationParameters& params,
                                                  bool trackHandle = true);
    AsyncOperationHandle<GameObject*> instantiate(const ResourceLocation& location,
                                                  const InstantiationParameters& params,
                                                  bool trackHandle = true);

    // `priority` orders nothing here: loads complete in the order they were asked.
    AsyncOperationHandle<SceneInstance> loadScene(const std::string& key,
                                                  LoadSceneMode mode = LoadSceneMode::Single,
                                                  bool activateOnLoad = true, int priority = 100);
    AsyncOperationHandle<SceneInstance> loadScene(const ResourceLocation& location,
                                                  LoadSceneMode mode = LoadSceneMode::Single,
                                                  bool activateOnLoad = true, int priority = 100);
    AsyncOperationHandle<SceneInstance> unloadScene(const SceneInstance& scene,
                                                    bool autoReleaseHandle = true);
    AsyncOperationHandle<SceneInstance> unloadScene(
        const AsyncOperationHandle<SceneInstance>& handle, bool autoReleaseHandle = true);

    // Drops what a load holds; the store may then let the asset go.
    void release(const AsyncOperationHandle<>& handle);
    void release(const std::shared_ptr<Asset>& asset);
    // Destroys an instance made by instantiate with trackHandle and answers true;
    // false (and nothing destroyed) for any other object.
    bool releaseInstance(GameObject* instance);
    bool releaseInstance(const AsyncOperationHandle<GameObject*>& handle);
    bool isTrackedInstance(const GameObject* instance) const;
    // Loads still held through release-able handles or assets.
    size_t heldAssetCount() const { return held_.size(); }

  private:
    friend class SceneInstance;
    using Untyped = std::shared_ptr<Asset>;

    void ensureInitialized();
    std::vector<ResourceLocation> locate(const std::string& key);
    std::shared_ptr<Asset> loadLocation(const ResourceLocation& location);
    template <typename S>
    std::shared_ptr<S> begin(std::string description);
    // Finds and loads the asset for a key (or the given location) at the next tick.
    void loadUntyped(const std::string& key, std::optional<ResourceLocation> location,
                     std::function<void(Untyped, std::string error)> done);
    template <typename T>
    AsyncOperationHandle<std::shared_ptr<T>> typedLoad(const std::string& key,
                                                       std::optional<ResourceLocation> loc);
    void hold(const std::shared_ptr<Asset>& asset,
              const std::shared_ptr<detail::OperationState>& by);
    AsyncOperationHandle<GameObject*> instantiateAt(std::string key,
                                                    std::optional<ResourceLocation> location,
                                                    InstantiationParameters params,
                                                    bool trackHandle);
    AsyncOperationHandle<SceneInstance> loadSceneAt(std::string key,
                                                    std::optional<ResourceLocation> location,
                                                    LoadSceneMode mode, bool activateOnLoad);
    static void activateScene(SceneInstance::Inner& inner);

    std::vector<std::function<void()>> pending_;
    std::vector<std::shared_ptr<ResourceLocator>> locators_;
    bool initialized_ = false;
    std::string catalogPath_ = "catalog";
    std::function<std::string(std::string_view)> idTransform_;
    struct Held {
        std::weak_ptr<Asset> asset;
        int count = 0;
        std::vector<std::weak_ptr<detail::OperationState>> handles;
    };
    std::unordered_map<const Asset*, Held> held_;
    std::unordered_map<const GameObject*, Ref<GameObject>> instances_;
};

// ---- templates ------------------------------------------------------------------

template <typename S>
std::shared_ptr<S> KeyedAssets::begin(std::string description) {
    auto s = std::make_shared<S>();
    s->description = std::move(description);
    return s;
}

template <typename T>
AsyncOperationHandle<std::shared_ptr<T>> KeyedAssets::typedLoad(
    const std::string& key, std::optional<ResourceLocation> loc) {
    auto state = begin<detail::OperationStateOf<std::shared_ptr<T>>>("load of '" + key + "'");
    loadUntyped(key, std::move(loc), [this, state, key](Untyped asset, std::string error) {
        if (!asset) return state->finish(AsyncOperationStatus::Failed, std::move(error));
        state->result = std::dynamic_pointer_cast<T>(asset);
        if (!state->result)
            return state->finish(AsyncOperationStatus::Failed,
                                 "the asset for key '" + key + "' is not of the requested type");
        hold(asset, state);
        state->finish(AsyncOperationStatus::Succeeded);
    });
    return AsyncOperationHandle<std::shared_ptr<T>>(state);
}

template <typename T>
AsyncOperationHandle<std::vector<std::shared_ptr<T>>> KeyedAssets::loadAssets(
    const std::vector<std::string>& keys, std::function<void(const std::shared_ptr<T>&)> each,
    MergeMode mode) {
    auto locations = loadResourceLocations(keys, mode);
    auto state =
        begin<detail::OperationStateOf<std::vector<std::shared_ptr<T>>>>("load of several assets");
    // The locations resolve at the next tick; the assets are loaded right after.
    locations.completed += [this, state,
                            each](AsyncOperationHandle<std::vector<ResourceLocation>>& found) {
        if (found.result().empty())
            return state->finish(AsyncOperationStatus::Failed, "no asset has the keys asked for");
        auto inner = loadAssets<T>(found.result(), each);
        inner.completed += [state](AsyncOperationHandle<std::vector<std::shared_ptr<T>>>& done) {
            state->result = done.result();
            state->finish(done.status(), done.error());
        };
    };
    return AsyncOperationHandle<std::vector<std::shared_ptr<T>>>(state);
}

template <typename T>
AsyncOperationHandle<std::vector<std::shared_ptr<T>>> KeyedAssets::loadAssets(
    const std::vector<ResourceLocation>& locations,
    std::function<void(const std::shared_ptr<T>&)> each) {
    auto state =
        begin<detail::OperationStateOf<std::vector<std::shared_ptr<T>>>>("load of several assets");
    schedule([this, state, locations, each] {
        std::vector<std::shared_ptr<T>> out;
        for (auto& loc : locations) {
            auto asset = loadLocation(loc);
            if (!asset)
                return state->finish(
                    AsyncOperationStatus::Failed,
                    "no asset at '" + loc.internalId + "' for key '" + loc.primaryKey + "'");
            if (auto t = std::dynamic_pointer_cast<T>(asset)) {
                hold(asset, state);
                if (each) each(t);
                out.push_back(std::move(t));
            }
        }
        state->result = std::move(out);
        state->finish(AsyncOperationStatus::Succeeded);
    });
    return AsyncOperationHandle<std::vector<std::shared_ptr<T>>>(state);
}

}  // namespace engine
