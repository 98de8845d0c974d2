#pragma once
// Singleton<T>: one T component per run. T announces itself from its own
// creation and destruction steps; other code reads Singleton<T>::instance().
//
//   class Music : public engine::Component {
//       void onAwake() override { Vorn::Core::Singleton<Music>::Awake(*this); }
//       void onDestroy() override { Vorn::Core::Singleton<Music>::OnDestroy(*this); }
//   };

#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Errors.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "utilities/SingletonAttribute.h"

namespace Vorn::Core {

template <typename T>
class Singleton {
  public:
    static inline const SingletonAttribute attribute = detail::attributeOf<T>();

    static bool persistent() { return attribute.Persistent; }
    static bool automatic() { return attribute.Automatic; }
    static std::string name() { return attribute.Name.value_or(detail::singletonTypeName<T>()); }
    static HideFlags hideFlags() { return attribute.hideFlags; }

    // The instance, found or (when automatic) created on first use. Throws
    // InvalidOperation when there is none to be had or more than one.
    static T* instance() {
        std::lock_guard lock(_lock);
        if (!_instance) Instantiate();
        return _instance.get();
    }
    static bool instantiated() {
        std::lock_guard lock(_lock);
        return static_cast<bool>(_instance);
    }
    static std::vector<T*> FindInstances() {
        return engine::World::current().findObjectsOfType<T>();
    }

    static T* Instantiate() {
        std::lock_guard lock(_lock);
        auto found = FindInstances();
        if (found.size() > 1)
            throw engine::InvalidOperation(
                detail::format(kMoreThanOne, detail::singletonTypeName<T>()));
        if (found.size() == 1) {
            _instance = engine::Ref<T>(found.front());
            awoken.insert(found.front());
            return _instance.get();
        }
        if (!automatic())
            throw engine::InvalidOperation(detail::format("Missing '{0}' singleton in the scene.",
                                                          detail::singletonTypeName<T>()));
        engine::World& world = engine::World::current();
        engine::GameObject* object = world.createObject(name());
        T* made = object->addComponent<T>();
        if (persistent()) world.dontDestroyOnLoad(object);
        // A T that does not announce itself when created is taken as it is.
        if (!_instance) Awake(*made);
        return _instance.get();
    }

    // Creation hook: the first instance becomes the singleton.
    static void Awake(T& instance) {
        if (awoken.count(&instance) && _instance.get() == &instance) return;
        if (_instance && _instance.get() != &instance)
            throw engine::InvalidOperation(
                detail::format(kMoreThanOne, detail::singletonTypeName<T>()));
        _instance = engine::Ref<T>(&instance);
        awoken.insert(&instance);
    }
    // Destruction hook: only the singleton itself may go.
    static void OnDestroy(T& instance) {
        if (_instance.get() != &instance)
            throw engine::InvalidOperation(
                detail::format("Trying to destroy invalid instance of '{0}' singleton.",
                               detail::singletonTypeName<T>()));
        _instance.reset();
        awoken.erase(&instance);
    }

    // Forgets the instance (tests and engine restarts).
    static void Reset() {
        std::lock_guard lock(_lock);
        _instance.reset();
        awoken.clear();
    }

  private:
    static constexpr const char* kMoreThanOne = "More than one '{0}' singleton in the scene.";
    static inline std::recursive_mutex _lock;
    static inline std::unordered_set<const T*> awoken;
    static inline engine::Ref<T> _instance;
};

}  // namespace Vorn::Core
