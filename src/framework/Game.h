#pragma once
// The manager registry: one instance of each manager type, registered once at
// start-up under its type's short name and looked up by type for the rest of
// the run. The registry component also carries the process-wide per-frame and
// per-physics-step hooks and the flag that says start-up is complete.
//
// Entries are references: the registry never disposes or destroys what it
// holds. Plain managers it constructs itself are kept alive by it for the run;
// a registered component whose object has been destroyed reads as nothing.

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Errors.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "framework/HookList.h"
#include "framework/ISingleton.h"
#include "framework/Log.h"
#include "framework/ScrptsOrderAttribute.h"
#include "framework/TypeName.h"
#include "framework/VornMono.h"

namespace Vorn {
class DelegateMgr;

namespace detail {
// The engine calls its frame callbacks by these names; the registry's hooks of
// the same names would hide them, so the callbacks are taken here and passed on.
class RegistryCallbacks : public VornMono {
  public:
    void onUpdate() final { frameHook(); }
    void onFixedUpdate() final { fixedStepHook(); }

  protected:
    RegistryCallbacks() = default;
    RegistryCallbacks(const RegistryCallbacks& other) : VornMono(other) {}
    virtual void frameHook() = 0;
    virtual void fixedStepHook() = 0;
};
}  // namespace detail
}  // namespace Vorn

class Game : public Vorn::detail::RegistryCallbacks, public Vorn::ISingleton {
  public:
    Game() = default;
    Game(const Game& other) : RegistryCallbacks(other), ISingleton(other) {}

    // ---- process-wide state -------------------------------------------------
    // Stored by start-up right after the bus is registered; nothing reads it back.
    static inline Vorn::DelegateMgr* dMgr = nullptr;
    // False until start-up has registered every manager; the event bus delivers
    // nothing before.
    static inline bool isInited = false;
    static inline Vorn::HookList onUpdate;
    static inline Vorn::HookList onFixedUpdate;

    // The registry component: found among the loaded objects or created on a
    // surviving object "(singleton) Game"; nothing once it has been destroyed.
    static Game* Instance();

    // ---- registration -------------------------------------------------------
    // A component manager on a new child object of the registry, named
    // "<count>:<key>". Its creation step runs before it is registered.
    template <typename T>
    static T* AddMgr();
    // A plain manager made with its constructor without arguments; the registry
    // keeps it alive. isUpdate has no effect.
    template <typename T>
    static T* AddMgr(bool isUpdate);
    // The given instance under T's key (a null instance is an empty entry).
    template <typename T>
    static T* AddMgr(T* obj);
    // The given instance under t's key.
    static void AddMgr(Vorn::Type t, Vorn::ISingleton* obj);

    // ---- lookup -------------------------------------------------------------
    // The registered manager of type T, or nothing ("mgr not exist : " is logged
    // when T was never registered). An entry that is not a T throws InvalidCast.
    template <typename T>
    static T* GetMgr();
    // Whether T's key is registered; value is the entry.
    template <typename T>
    static bool GetMgr(T*& value);

    // Forgets every entry and the registry component. Managers stay as they are.
    static void Close();
    // Destroys the scene object of a component: released through the asset loader
    // when the keyed asset system made it, destroyed directly otherwise.
    static void DestroySceneObject(engine::Component& component);

    // Whether the registry component exists, without creating it.
    static bool Exists();
    // Start-up could not register the managers, so the run is over: from here on
    // the registry answers nothing, quietly, as while it is destroyed, and the
    // teardown of what was built does not report each manager it misses.
    static void StartFailed();
    // Back to the state before any run: no registry, not initialised, no hooks,
    // no manager singletons. For tests and engine restarts.
    static void ResetStatics();

    // Keys in registration order.
    const std::vector<std::string>& mgrNameList() const { return mgrNameList_; }

    int executionOrder() const override { return Vorn::ScriptsOrder::Game.order; }
    void onDestroy() override;

  protected:
    void frameHook() override { onUpdate.invoke(); }
    void fixedStepHook() override { onFixedUpdate.invoke(); }

  private:
    struct Entry {
        Vorn::ISingleton* object = nullptr;
        engine::Ref<engine::Component> component;  // set for component managers
        bool isComponent = false;
        Vorn::ISingleton* get() const {
            if (!isComponent) return object;
            return component ? object : nullptr;
        }
    };

    // Common steps; false when the key exists already (existing gets the entry).
    bool beginAdd(Vorn::Type t, Entry** existing);
    // The registry to add T to, or nothing: when the registry is gone, or when T's key
    // exists already (existing then names its entry).
    template <typename T>
    static Game* openRegistration(Entry** existing);
    void commitAdd(Vorn::Type t, Vorn::ISingleton* obj);
    const Entry* find(std::string_view key) const;

    template <typename T>
    static T* convert(Vorn::ISingleton* entry) {
        if (!entry) return nullptr;
        T* t = dynamic_cast<T*>(entry);
        if (!t)
            throw engine::InvalidCast("the manager registered as " +
                                      std::string(Vorn::TypeName<T>::shortName()) + " is not a " +
                                      std::string(Vorn::TypeName<T>::fullName()));
        return t;
    }

    static inline engine::Ref<Game> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;

    std::unordered_map<std::string, Entry> mgrDict_;
    std::vector<std::string> mgrNameList_;
    std::vector<std::shared_ptr<Vorn::ISingleton>> owned_;
};

VORN_TYPE_NAME(Game, "Game")

// ---- templates --------------------------------------------------------------

template <typename T>
T* Game::AddMgr() {
    static_assert(std::is_base_of_v<engine::Component, T> && std::is_base_of_v<Vorn::ISingleton, T>,
                  "AddMgr<T>() makes component managers");
    Entry* existing = nullptr;
    Game* game = openRegistration<T>(&existing);
    if (!game) return existing ? convert<T>(existing->get()) : nullptr;
    constexpr Vorn::Type t = Vorn::Type::of<T>();
    engine::GameObject* object =
        game->gameObject().world().createObject(std::string(t.shortName), &game->gameObject());
    T* mgr = object->addComponent<T>();
    game->commitAdd(t, mgr);
    object->setName(std::to_string(game->mgrNameList_.size()) + ":" + std::string(t.shortName));
    return mgr;
}

template <typename T>
T* Game::AddMgr(bool /*isUpdate*/) {
    static_assert(
        std::is_base_of_v<Vorn::ISingleton, T> && !std::is_base_of_v<engine::Component, T>,
        "AddMgr<T>(bool) makes plain managers");
    Entry* existing = nullptr;
    Game* game = openRegistration<T>(&existing);
    if (!game) return existing ? convert<T>(existing->get()) : nullptr;
    auto mgr = std::make_shared<T>();
    game->owned_.push_back(mgr);
    game->commitAdd(Vorn::Type::of<T>(), mgr.get());
    return mgr.get();
}

template <typename T>
T* Game::AddMgr(T* obj) {
    Entry* existing = nullptr;
    Game* game = openRegistration<T>(&existing);
    if (!game) return existing ? convert<T>(existing->get()) : nullptr;
    game->commitAdd(Vorn::Type::of<T>(), obj);
    return obj;
}

template <typename T>
Game* Game::openRegistration(Entry** existing) {
    *existing = nullptr;
    if (applicationIsQuitting) return nullptr;
    Game* game = Instance();
    if (!game || !game->beginAdd(Vorn::Type::of<T>(), existing)) return nullptr;
    return game;
}

template <typename T>
T* Game::GetMgr() {
    T* value = nullptr;
    GetMgr(value);
    return value;
}

template <typename T>
bool Game::GetMgr(T*& value) {
    value = nullptr;
    if (applicationIsQuitting) return false;
    Game* game = Instance();
    if (!game) return false;
    const Entry* e = game->find(Vorn::TypeName<T>::shortName());
    if (!e) {
        Log::Error("mgr not exist : " + std::string(Vorn::TypeName<T>::fullName()));
        return false;
    }
    value = convert<T>(e->get());
    return true;
}
