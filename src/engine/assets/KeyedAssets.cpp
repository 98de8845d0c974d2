/*
 * Resolves keys to resources and loads, instantiates or opens them in deferred operations. A
 * public call creates an operation state, queues a lambda with schedule() and returns a handle;
 * tick() later runs the lambda, which stores its result before finish() runs the waiters. Keys go
 * through locators_ in order, with the same-name fallback last. Held assets and tracked instances
 * are recorded by address, and since addresses get reused, a weak reference confirms the object
 * before such an address is relied on. reset() drops these records, the queue and the locators.
 */
#include "engine/assets/KeyedAssets.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "engine/RunState.h"
#include "engine/Template.h"
#include "engine/World.h"

namespace engine {

// ---- scenes ------------------------------------------------------------------------

const std::string& SceneInstance::name() const {
    // Returned by reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return inner_ ? inner_->name : none;
}

// Roots destroyed since activation are skipped, so the list can be shorter than inner_->roots.
std::vector<GameObject*> SceneInstance::rootObjects() const {
    std::vector<GameObject*> out;
    if (inner_)
        for (auto& r : inner_->roots)
            if (GameObject* o = r.get()) out.push_back(o);
    return out;
}

// Copies of a SceneInstance share inner_, so activating one counts for the others and a second
// call does nothing.
void SceneInstance::activate() const {
    if (inner_ && !inner_->activated) KeyedAssets::activateScene(*inner_);
}

// Creates the scene's objects and records the new roots, which rootObjects() and unloadScene()
// work from. Single mode goes through the world's scene change and has to work out what is new;
// otherwise the template returns the new objects directly.
void KeyedAssets::activateScene(SceneInstance::Inner& inner) {
    World& world = World::current();
    // Set before the objects are made, so an activate() called during their creation doesn't start
    // a second round.
    inner.activated = true;
    std::vector<GameObject*> made;
    if (inner.mode == LoadSceneMode::Single) {
        // With roots A and B before the change and B and C after it, only C is recorded, so
        // unloading the scene later leaves B alone.
        std::set<const GameObject*> before;
        for (auto& r : world.roots()) before.insert(r.get());
        world.loadScene(*inner.scene);
        // What survived the change was there before; the rest came with the scene.
        for (auto& r : world.roots())
            if (!before.count(r.get())) made.push_back(r.get());
    } else {
        made = inner.scene->instantiateAll(world);
    }
    for (GameObject* o : made) inner.roots.emplace_back(o);
}

// ---- the system --------------------------------------------------------------------

KeyedAssets& KeyedAssets::instance() {
    // Both statics are initialised on the first call only, so the reset is registered once however
    // often instance() is used. The comma expression gives that registration a value to store.
    static KeyedAssets system;
    // Tracked instances and pending work belong to one run's world.
    static const bool forgetsEachRun =
        (RunState::addReset([] { KeyedAssets::instance().reset(); }), true);
    (void)forgetsEachRun;
    return system;
}

void KeyedAssets::tick() {
    // Taking the queue first fixes what this tick runs: work scheduled from inside a callback
    // lands in the emptied pending_ and waits for the next tick. It also keeps the vector from
    // growing while it is being walked.
    auto work = std::move(pending_);
    pending_.clear();
    for (auto& w : work) {
        // The try sits inside the loop so that one failure doesn't stop the work queued behind it.
        try {
            w();
        } catch (const std::exception& e) {
            // A completion callback of the caller failed; the operation itself is done.
            EngineLog::error(std::string("keyed assets: a completion callback failed: ") +
                             e.what());
        }
    }
}

void KeyedAssets::schedule(std::function<void()> work) {
    pending_.push_back(std::move(work));
}

// Queued operations are dropped without finish(), so their handles stay not done and their
// callbacks don't run. initialized_ must be cleared together with locators_, or the next use would
// find no fallback locator.
void KeyedAssets::reset() {
    pending_.clear();
    locators_.clear();
    initialized_ = false;
    held_.clear();
    instances_.clear();
    idTransform_ = nullptr;
}

std::string KeyedAssets::runtimePath() const {
    return (Resources::instance().root() / streamingAssetsSubFolder()).string();
}

// Without a transform the id is used as it is. loadLocation() applies this just before loading, so
// locations handed to callers still carry the untransformed id.
std::string KeyedAssets::resolveInternalId(std::string_view id) const {
    return idTransform_ ? idTransform_(id) : std::string(id);
}

// The reference is to the live list, which changes as catalogs are loaded.
const std::vector<std::shared_ptr<ResourceLocator>>& KeyedAssets::resourceLocators() {
    ensureInitialized();
    return locators_;
}

// Adds the fallback locator as the first entry. Later inserts go in front of it, so until reset()
// the list is not empty and back() is the fallback.
void KeyedAssets::ensureInitialized() {
    if (initialized_) return;
    initialized_ = true;
    locators_.push_back(std::make_shared<SameNameLocator>());
}

namespace {
// Every nullptr return sets *error. The id is separate from the path, so one catalog file can be
// loaded under several ids.
std::shared_ptr<ContentCatalog> readCatalog(const std::string& path, const std::string& id,
                                            std::string* error) {
    auto text = std::dynamic_pointer_cast<TextAsset>(Resources::instance().load(path));
    if (!text) {
        *error = "no catalog at '" + path + "'";
        return nullptr;
    }
    // The false turns parse exceptions off; bad JSON comes back as a discarded value instead.
    Json data = Json::parse(text->text(), nullptr, false);
    if (data.is_discarded()) {
        *error = "catalog '" + path + "' is not valid JSON";
        return nullptr;
    }
    try {
        return ContentCatalog::fromJson(data, id);
    } catch (const std::exception& e) {
        *error = e.what();
        return nullptr;
    }
}
}  // namespace

AsyncOperationHandle<std::shared_ptr<ResourceLocator>> KeyedAssets::initialize() {
    auto state =
        begin<detail::OperationStateOf<std::shared_ptr<ResourceLocator>>>("initialisation");
    schedule([this, state] {
        ensureInitialized();
        // The fallback is the result when nothing exists at catalogPath_, which is no failure. A
        // catalog that exists but can't be read is one.
        std::shared_ptr<ResourceLocator> main = locators_.back();
        if (Resources::instance().exists(catalogPath_)) {
            std::string error;
            auto catalog = readCatalog(catalogPath_, catalogPath_, &error);
            if (!catalog) return state->finish(AsyncOperationStatus::Failed, error);
            bool known = std::any_of(locators_.begin(), locators_.end(), [&](auto& l) {
                return l->locatorId() == catalog->locatorId();
            });
            // Inserting at end() - 1 keeps the fallback last: [A, fallback] becomes [A, catalog,
            // fallback]. Repeating initialize() doesn't add the same id twice.
            if (!known) locators_.insert(locators_.end() - 1, catalog);
            main = catalog;
        }
        state->result = main;
        state->finish(AsyncOperationStatus::Succeeded);
    });
    return AsyncOperationHandle<std::shared_ptr<ResourceLocator>>(state);
}

AsyncOperationHandle<std::shared_ptr<ResourceLocator>> KeyedAssets::loadContentCatalog(
    const std::string& catalogPath, const std::string& providerSuffix) {
    auto state = begin<detail::OperationStateOf<std::shared_ptr<ResourceLocator>>>(
        "catalog '" + catalogPath + "'");
    schedule([this, state, catalogPath, providerSuffix] {
        ensureInitialized();
        std::string error;
        // The suffix tells apart catalogs read from the same path.
        auto catalog = readCatalog(catalogPath, catalogPath + providerSuffix, &error);
        // A failed read leaves locators_ as it was.
        if (!catalog) return state->finish(AsyncOperationStatus::Failed, error);
        // Catalogs loaded later take precedence over earlier ones, never over nothing.
        locators_.insert(locators_.begin(), catalog);
        state->result = catalog;
        state->finish(AsyncOperationStatus::Succeeded);
    });
    return AsyncOperationHandle<std::shared_ptr<ResourceLocator>>(state);
}

// The first locator with an answer decides; answers of several locators are not merged. An empty
// result means that none of them knows the key.
std::vector<ResourceLocation> KeyedAssets::locate(const std::string& key) {
    ensureInitialized();
    for (auto& l : locators_) {
        auto found = l->locate(key);
        if (!found.empty()) return found;
    }
    return {};
}

std::shared_ptr<Asset> KeyedAssets::loadLocation(const ResourceLocation& location) {
    return Resources::instance().load(resolveInternalId(location.internalId));
}

// Transfers nothing; success means only that some locator knows the key.
AsyncOperationHandle<> KeyedAssets::downloadDependencies(const std::string& key) {
    auto state = begin<detail::OperationState>("download of '" + key + "'");
    schedule([this, state, key] {
        if (locate(key).empty())
            return state->finish(AsyncOperationStatus::Failed, "no location for key '" + key + "'");
        state->finish(AsyncOperationStatus::Succeeded);
    });
    return AsyncOperationHandle<>(state);
}

// The size is 0 for a key that can be located; an unknown key fails rather than reporting 0.
AsyncOperationHandle<int64_t> KeyedAssets::getDownloadSize(const std::string& key) {
    auto state = begin<detail::OperationStateOf<int64_t>>("download size of '" + key + "'");
    schedule([this, state, key] {
        if (locate(key).empty())
            return state->finish(AsyncOperationStatus::Failed, "no location for key '" + key + "'");
        state->result = 0;
        state->finish(AsyncOperationStatus::Succeeded);
    });
    return AsyncOperationHandle<int64_t>(state);
}

AsyncOperationHandle<std::vector<ResourceLocation>> KeyedAssets::loadResourceLocations(
    const std::string& key) {
    return loadResourceLocations(std::vector<std::string>{key}, MergeMode::None);
}

// If two keys find {a, b} and {b, c}, None and UseFirst give {a, b}, Union gives {a, b, c} and the
// remaining mode gives {b}. Finding nothing is no failure: the operation succeeds with an empty
// list.
AsyncOperationHandle<std::vector<ResourceLocation>> KeyedAssets::loadResourceLocations(
    const std::vector<std::string>& keys, MergeMode mode) {
    auto state = begin<detail::OperationStateOf<std::vector<ResourceLocation>>>("locations");
    schedule([this, state, keys, mode] {
        std::vector<ResourceLocation> out;
        bool first = true;
        for (auto& key : keys) {
            auto found = locate(key);
            if (mode == MergeMode::None || mode == MergeMode::UseFirst) {
                // Keys without locations are passed over, so the first key that has any decides.
                if (!found.empty()) {
                    out = std::move(found);
                    break;
                }
                continue;
            }
            // Locations count as the same by internalId alone, whatever key led to them.
            auto samePath = [](const ResourceLocation& a, const ResourceLocation& b) {
                return a.internalId == b.internalId;
            };
            if (mode == MergeMode::Union) {
                for (auto& f : found)
                    if (std::none_of(out.begin(), out.end(),
                                     [&](auto& o) { return samePath(o, f); }))
                        out.push_back(f);
            } else if (first) {
                // The first key seeds the list even when it finds nothing. From then on the list
                // can only shrink, so one unknown key empties the result.
                out = std::move(found);
            } else {
                std::erase_if(out, [&](auto& o) {
                    return std::none_of(found.begin(), found.end(),
                                        [&](auto& f) { return samePath(o, f); });
                });
            }
            first = false;
        }
        state->result = std::move(out);
        state->finish(AsyncOperationStatus::Succeeded);
    });
    return AsyncOperationHandle<std::vector<ResourceLocation>>(state);
}

// The common route for instances and scenes. On a later tick, done receives either an asset and an
// empty text, or null and the reason. A given location skips the lookup, and key then serves only
// the messages.
void KeyedAssets::loadUntyped(const std::string& key, std::optional<ResourceLocation> location,
                              std::function<void(Untyped, std::string)> done) {
    schedule([this, key, location = std::move(location), done = std::move(done)] {
        ResourceLocation loc;
        if (location) {
            loc = *location;
        } else {
            auto found = locate(key);
            if (found.empty()) return done(nullptr, "no asset has the key '" + key + "'");
            loc = found.front();
        }
        auto asset = loadLocation(loc);
        if (!asset)
            return done(nullptr, "no asset at '" + loc.internalId + "' for key '" + key + "'");
        done(asset, {});
    });
}

// Records one more hold on the asset by this operation. The entry counts but doesn't own: it
// refers weakly to the asset and to the operations. An asset loaded twice has count 2 and two
// handles.
void KeyedAssets::hold(const std::shared_ptr<Asset>& asset,
                       const std::shared_ptr<detail::OperationState>& by) {
    Held& h = held_[asset.get()];
    // The map is keyed by address. If the asset recorded here is gone, its count and handles must
    // not pass to the new one, so the entry starts afresh; a brand-new entry takes the same route.
    if (h.asset.lock() != asset) h = Held{asset, 0, {}};
    ++h.count;
    h.handles.push_back(by);
}

// One operation may hold several assets, so the whole map is searched. Each match loses one handle
// and one count: an asset held twice goes from 2 to 1 and keeps its entry.
void KeyedAssets::release(const AsyncOperationHandle<>& handle) {
    if (!handle.isValid()) {
        EngineLog::warning("keyed assets: release of an invalid handle");
        return;
    }
    bool any = false;
    for (auto it = held_.begin(); it != held_.end();) {
        auto& hs = it->second.handles;
        auto mine =
            std::find_if(hs.begin(), hs.end(), [&](auto& w) { return w.lock() == handle.state(); });
        if (mine != hs.end()) {
            any = true;
            hs.erase(mine);
            if (--it->second.count <= 0) {
                // erase returns the next entry, so the ++it below must be skipped.
                it = held_.erase(it);
                continue;
            }
        }
        ++it;
    }
    if (!any)
        EngineLog::warning("keyed assets: release of a handle that holds nothing (" +
                           handle.state()->description + ")");
}

// Gives back one hold without knowing which operation took it. The oldest handle goes, which keeps
// the list in step with the count.
void KeyedAssets::release(const std::shared_ptr<Asset>& asset) {
    auto it = asset ? held_.find(asset.get()) : held_.end();
    if (it == held_.end() || it->second.asset.lock() != asset) {
        EngineLog::warning("keyed assets: release of an asset that was not loaded by key");
        return;
    }
    if (!it->second.handles.empty()) it->second.handles.erase(it->second.handles.begin());
    if (--it->second.count <= 0) held_.erase(it);
}

// ---- instances ---------------------------------------------------------------------

AsyncOperationHandle<GameObject*> KeyedAssets::instantiate(const std::string& key,
                                                           GameObject* parent,
                                                           bool instantiateInWorldSpace,
                                                           bool trackHandle) {
    InstantiationParameters p;
    p.parent = parent;
    p.instantiateInWorldSpace = instantiateInWorldSpace;
    return instantiateAt(key, std::nullopt, p, trackHandle);
}

AsyncOperationHandle<GameObject*> KeyedAssets::instantiate(const std::string& key, Vec3 position,
                                                           Quaternion rotation, GameObject* parent,
                                                           bool trackHandle) {
    InstantiationParameters p;
    p.parent = parent;
    // Without this flag, position and rotation are ignored.
    p.setPositionAndRotation = true;
    p.position = position;
    p.rotation = rotation;
    return instantiateAt(key, std::nullopt, p, trackHandle);
}

AsyncOperationHandle<GameObject*> KeyedAssets::instantiate(const std::string& key,
                                                           const InstantiationParameters& params,
                                                           bool trackHandle) {
    return instantiateAt(key, std::nullopt, params, trackHandle);
}

AsyncOperationHandle<GameObject*> KeyedAssets::instantiate(const ResourceLocation& location,
                                                           const InstantiationParameters& params,
                                                           bool trackHandle) {
    return instantiateAt(location.primaryKey, location, params, trackHandle);
}

// Every instantiate overload ends here. The queued work fails the operation if the asset is
// missing, is not a template, has lost its parent or yields no object; only then is the object
// placed and tracked.
AsyncOperationHandle<GameObject*> KeyedAssets::instantiateAt(
    std::string key, std::optional<ResourceLocation> location, InstantiationParameters params,
    bool trackHandle) {
    auto state = begin<detail::OperationStateOf<GameObject*>>("instantiation of '" + key + "'");
    // The parent may be gone by the time the template is built.
    Ref<GameObject> parent(params.parent);
    // Tells "no parent asked for" from "parent destroyed meanwhile". The Ref is null in both cases
    // when it is tested, and only the second is a failure.
    const bool wantedParent = params.parent != nullptr;
    loadUntyped(
        key, std::move(location),
        [this, state, key, params, parent, wantedParent, trackHandle](Untyped asset,
                                                                      std::string error) {
            if (!asset) return state->finish(AsyncOperationStatus::Failed, std::move(error));
            auto tpl = std::dynamic_pointer_cast<Template>(asset);
            if (!tpl)
                return state->finish(AsyncOperationStatus::Failed,
                                     "the asset for key '" + key + "' is not an object template");
            if (wantedParent && !parent)
                return state->finish(AsyncOperationStatus::Failed,
                                     "the parent for the instance of '" + key + "' was destroyed");
            GameObject* obj = nullptr;
            try {
                obj = tpl->instantiate(World::current(), parent.get());
            } catch (const std::exception& e) {
                return state->finish(AsyncOperationStatus::Failed, e.what());
            }
            if (!obj)
                return state->finish(AsyncOperationStatus::Failed,
                                     "the template for key '" + key + "' is empty");
            // An explicit placement wins over instantiateInWorldSpace. Only the z angle of the
            // rotation is used.
            if (params.setPositionAndRotation) {
                obj->setPosition(params.position);
                obj->setRotation(params.rotation.zDegrees());
            } else if (params.instantiateInWorldSpace && parent) {
                // The template's placement is meant as world placement.
                Vec3 p = obj->localPosition();
                float r = obj->localRotation();
                // With the parent at x = 10 and the template at x = 2, the instance would stand at
                // world x = 12; this moves it to 2.
                obj->setPosition(p);
                obj->setRotation(r);
            }
            // Tracked before finish(), so a completion callback can already pass the object to
            // releaseInstance().
            if (trackHandle) instances_[obj] = Ref<GameObject>(obj);
            state->result = obj;
            state->finish(AsyncOperationStatus::Succeeded);
        });
    return AsyncOperationHandle<GameObject*>(state);
}

// Finding the address is not enough, since the tracked object may be gone and a newer one may sit
// there; the Ref has to lead back to the same object.
bool KeyedAssets::isTrackedInstance(const GameObject* instance) const {
    auto it = instance ? instances_.find(instance) : instances_.end();
    return it != instances_.end() && it->second.get() == instance;
}

// Destroys an object only if it is tracked; false means that nothing was destroyed. Objects made
// with trackHandle false are therefore left alone.
bool KeyedAssets::releaseInstance(GameObject* instance) {
    if (!instance) return false;
    auto it = instances_.find(instance);
    if (it == instances_.end()) return false;
    // A stale entry may share the address of a newer object.
    bool mine = it->second.get() == instance;
    // Erased before the verdict, so a stale entry goes as well.
    instances_.erase(it);
    if (!mine) return false;
    instance->world().destroy(instance);
    return true;
}

// The order matters, because result() throws on an invalid handle. A failed operation has a null
// result, which gives false.
bool KeyedAssets::releaseInstance(const AsyncOperationHandle<GameObject*>& handle) {
    return handle.isValid() && handle.isDone() && releaseInstance(handle.result());
}

// ---- scenes ------------------------------------------------------------------------

AsyncOperationHandle<SceneInstance> KeyedAssets::loadScene(const std::string& key,
                                                           LoadSceneMode mode, bool activateOnLoad,
                                                           int /*priority*/) {
    return loadSceneAt(key, std::nullopt, mode, activateOnLoad);
}

AsyncOperationHandle<SceneInstance> KeyedAssets::loadScene(const ResourceLocation& location,
                                                           LoadSceneMode mode, bool activateOnLoad,
                                                           int /*priority*/) {
    return loadSceneAt(location.primaryKey, location, mode, activateOnLoad);
}

// With activateOnLoad false the operation succeeds without creating objects; they appear when
// SceneInstance::activate() is called.
AsyncOperationHandle<SceneInstance> KeyedAssets::loadSceneAt(
    std::string key, std::optional<ResourceLocation> location, LoadSceneMode mode,
    bool activateOnLoad) {
    auto state = begin<detail::OperationStateOf<SceneInstance>>("scene '" + key + "'");
    loadUntyped(key, std::move(location),
                [state, key, mode, activateOnLoad](Untyped asset, std::string error) {
                    if (!asset)
                        return state->finish(AsyncOperationStatus::Failed, std::move(error));
                    auto tpl = std::dynamic_pointer_cast<Template>(asset);
                    if (!tpl)
                        return state->finish(AsyncOperationStatus::Failed,
                                             "the asset for key '" + key + "' is not a scene");
                    SceneInstance scene;
                    // The result and its copies share this Inner, so roots recorded by a later
                    // activate() show up in each of them.
                    scene.inner_ = std::make_shared<SceneInstance::Inner>();
                    scene.inner_->name = asset->name();
                    scene.inner_->scene = tpl;
                    scene.inner_->mode = mode;
                    if (activateOnLoad) {
                        try {
                            // An exception while building the scene becomes a failed operation
                            // here, whereas a later activate() lets it reach its caller.
                            activateScene(*scene.inner_);
                        } catch (const std::exception& e) {
                            return state->finish(AsyncOperationStatus::Failed, e.what());
                        }
                    }
                    state->result = scene;
                    state->finish(AsyncOperationStatus::Succeeded);
                });
    return AsyncOperationHandle<SceneInstance>(state);
}

// Destroys the roots recorded at activation that still exist. A loaded scene that was not
// activated has none and unloads successfully.
AsyncOperationHandle<SceneInstance> KeyedAssets::unloadScene(const SceneInstance& scene,
                                                             bool /*autoReleaseHandle*/) {
    auto state =
        begin<detail::OperationStateOf<SceneInstance>>("unload of scene '" + scene.name() + "'");
    schedule([state, scene] {
        if (!scene.isValid())
            return state->finish(AsyncOperationStatus::Failed, "the scene was not loaded by key");
        for (GameObject* o : scene.rootObjects()) o->world().destroy(o);
        // The list is shared, so a second unload through another copy finds nothing left to
        // destroy.
        scene.inner_->roots.clear();
        state->result = scene;
        state->finish(AsyncOperationStatus::Succeeded);
    });
    return AsyncOperationHandle<SceneInstance>(state);
}

AsyncOperationHandle<SceneInstance> KeyedAssets::unloadScene(
    const AsyncOperationHandle<SceneInstance>& handle, bool autoReleaseHandle) {
    // An invalid or unfinished handle is replaced by an empty SceneInstance, so the problem
    // surfaces in the returned operation instead of as an exception from result().
    return unloadScene(handle.isValid() && handle.isDone() ? handle.result() : SceneInstance{},
                       autoReleaseHandle);
}

}  // namespace engine
