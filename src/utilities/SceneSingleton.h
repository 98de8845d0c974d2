/*
 * Keeps a map from scene to registered T and answers lookups from it, falling back to a search of
 * the scene and, for automatic types, to creating an object. Only Awake, OnDestroy and Reset
 * change the map; a search or a creation returns its component without recording it, so T has to
 * call Awake for later lookups to skip the search. The public functions that take a scene refuse a
 * null one with InvalidOperation.
 */
#pragma once
// SceneSingleton<T>: one T component per loaded scene. A scene here is the
// world its objects live in; T announces itself from its own creation and
// destruction steps, as with Singleton<T>.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Errors.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "utilities/SingletonAttribute.h"

namespace Vorn::Core {

using Scene = engine::World*;

template <typename T>
class SceneSingleton {
  public:
    // Read once, from T::singletonAttribute() if T declares it and from the defaults otherwise;
    // the four accessors below only report it.
    static inline const SingletonAttribute attribute = detail::attributeOf<T>();

    static bool persistent() { return attribute.Persistent; }
    static bool automatic() { return attribute.Automatic; }
    static std::string name() { return attribute.Name.value_or(detail::singletonTypeName<T>()); }
    static HideFlags hideFlags() { return attribute.hideFlags; }

    static void EnsureSceneValid(Scene scene) {
        if (!scene)
            throw engine::InvalidOperation(
                "Scene '" + sceneName(scene) +
                "' is invalid and cannot be used in singleton operations.");
    }
    static bool InstantiatedIn(Scene scene) {
        EnsureSceneValid(scene);
        auto it = instances.find(scene);
        return it != instances.end() && it->second;
    }
    static T* InstanceIn(Scene scene) {
        EnsureSceneValid(scene);
        // An entry whose Ref tests false counts as absent, so the scene is searched again instead
        // of returning a dead instance.
        if (auto it = instances.find(scene); it != instances.end() && it->second)
            return it->second.get();
        return FindOrCreateInstance(scene);
    }
    static std::vector<T*> FindInstances(Scene scene) {
        EnsureSceneValid(scene);
        return scene->template findObjectsOfType<T>();
    }
    static T* FindOrCreateInstance(Scene scene) {
        EnsureSceneValid(scene);
        auto found = FindInstances(scene);
        if (found.size() == 1) return found.front();
        // Several candidates are an error, not a choice: picking one would make the result depend
        // on the search order.
        if (found.size() > 1) throw engine::InvalidOperation(message(kMoreThanOne, scene));
        if (!automatic())
            throw engine::InvalidOperation(
                message("Missing '{0}' singleton in scene '{1}'.", scene));
        // Reached only when a new object would be made; a persistent T already present in the
        // scene has been returned above.
        if (persistent()) throw engine::InvalidOperation("Scene singletons cannot be persistent.");
        engine::GameObject* object = scene->createObject(name());
        return object->addComponent<T>();
    }

    // Creation hook: the first instance of its scene becomes that scene's singleton.
    static void Awake(T& instance) {
        Scene scene = sceneOf(instance);
        EnsureSceneValid(scene);
        // Refuses any live entry, even one for this same instance, so each component may announce
        // itself only once.
        if (auto it = instances.find(scene); it != instances.end() && it->second)
            throw engine::InvalidOperation(message(kMoreThanOne, scene));
        instances[scene] = engine::Ref<T>(&instance);
    }
    static void OnDestroy(T& instance) {
        Scene scene = sceneOf(instance);
        if (scene) {
            auto it = instances.find(scene);
            // Compares identity, so a second T that Awake turned away cannot remove the entry of
            // the registered one.
            if (it == instances.end() || it->second.get() != &instance)
                throw engine::InvalidOperation(
                    message("Trying to destroy invalid instance of '{0}' singleton in scene '{1}'.",
                            scene));
            instances.erase(it);
            return;
        }
        // The scene is going away: drop whatever entry holds this instance.
        for (auto it = instances.begin(); it != instances.end(); ++it)
            if (it->second.get() == &instance) {
                // erase invalidates the iterator, so the loop must stop here. If no entry matches,
                // the function ends quietly, unlike the branch above.
                instances.erase(it);
                return;
            }
    }

    // Forgets the entries only; a component that is still attached must go through Awake again
    // before OnDestroy will accept it.
    static void Reset() { instances.clear(); }

  private:
    static constexpr const char* kMoreThanOne = "More than one '{0}' singleton in scene '{1}'.";
    static std::string sceneName(Scene scene) { return scene ? scene->sceneName() : std::string(); }
    static std::string message(const char* pattern, Scene scene) {
        return detail::format(pattern, detail::singletonTypeName<T>(), sceneName(scene));
    }
    // Null when the component has no owner: Awake refuses that, while OnDestroy takes it as the
    // sign to search by instance.
    static Scene sceneOf(T& instance) {
        return instance.ownerOrNull() ? &instance.gameObject().world() : nullptr;
    }

    static inline std::unordered_map<Scene, engine::Ref<T>> instances;
};

}  // namespace Vorn::Core
