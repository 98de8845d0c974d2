#pragma once
// Base of the component managers. MonoSingleton<> is the common base of all of
// them (start-up finds every one in the scene through it); MonoSingleton<T> is
// what a manager T derives from:
//
//   class ConfigMgr : public Vorn::MonoSingleton<ConfigMgr> {
//       void onAwake() override { MonoSingleton::onAwake(); ... }
//   };
//   VORN_TYPE_NAME(Vorn::ConfigMgr, "Vorn.ConfigMgr")
//
// Managers are reached through the registry (Game::GetMgr); Instance() is the
// lazy per-type lookup for code that runs without one.

#include <mutex>
#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "framework/ISingleton.h"
#include "framework/ScrptsOrderAttribute.h"
#include "framework/TypeName.h"
#include "framework/VornMono.h"

namespace Vorn {

namespace detail {
// Each manager type registers how to forget its statics, so a new run starts clean.
void addSingletonReset(void (*reset)());
void resetSingletons();
}  // namespace detail

template <typename T = void>
class MonoSingleton;

template <>
class MonoSingleton<void> : public VornMono {
  public:
    // The manager's own type, for registering it under its own key.
    virtual Type managerType() const = 0;

  protected:
    MonoSingleton() = default;
    MonoSingleton(const MonoSingleton& other) : VornMono(other) {}
};

template <typename T>
class MonoSingleton : public MonoSingleton<void>, public ISingleton {
  public:
    // The T found among the loaded objects, or one created on a surviving object
    // "(singleton) <full name of T>"; nothing once a T has been destroyed.
    static T* Instance();

    Type managerType() const override { return Type::of<T>(); }
    int executionOrder() const override { return ScriptsOrder::MonoSingleton.order; }

    // Creation step: derived managers that override it call it first.
    void onAwake() override {
        static std::once_flag registered;
        std::call_once(registered, [] { detail::addSingletonReset(&reset); });
    }
    // Marks T as gone, and drops the manager's bus subscriptions so that no later
    // fire reaches a destroyed manager.
    void onDestroy() override {
        applicationIsQuitting = true;
        VornMono::onDestroy();
    }

  protected:
    MonoSingleton() = default;
    MonoSingleton(const MonoSingleton& other) : MonoSingleton<void>(other), ISingleton(other) {}

    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;

  private:
    static void reset() {
        std::lock_guard lock(_lock);
        _instance.reset();
        applicationIsQuitting = false;
    }
};

template <typename T>
T* MonoSingleton<T>::Instance() {
    if (applicationIsQuitting) return nullptr;
    std::lock_guard lock(_lock);
    if (!_instance) {
        engine::World& world = engine::World::current();
        _instance = engine::Ref<T>(world.findObjectOfType<T>());
        if (!_instance && world.findObjectsOfType<T>().size() < 2) {
            engine::GameObject* object =
                world.createObject("(singleton) " + std::string(TypeName<T>::fullName()));
            _instance = engine::Ref<T>(object->addComponent<T>());
            world.dontDestroyOnLoad(object);
        }
    }
    return _instance.get();
}

}  // namespace Vorn
