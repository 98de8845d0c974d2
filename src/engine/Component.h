#pragma once
// Component: a behaviour attached to a scene object. The world calls its
// callbacks (creation, activation, first frame, per frame, per physics step,
// contacts, destruction, pause, quit, rectangle size change) in execution
// order, then in creation order.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Connection.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Collider2D;
struct Collision2D;
class Routine;

class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    GameObject* ownerOrNull() const { return owner_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }

    // Lower orders run each kind of callback first. Per component type.
    virtual int executionOrder() const { return 0; }
    // The registered type name (falls back to the C++ type name).
    std::string_view typeName() const;

    // Callbacks, in the order a component meets them.
    virtual void onAwake() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // A component that does not override one of these is found out by its first call
    // and left out of that pass from then on, and so is every later component of its
    // type from the start (an override never calls these).
    virtual void onUpdate() { markIdle(kIdleUpdate); }
    virtual void onFixedUpdate() { markIdle(kIdleFixedUpdate); }
    virtual void onLateUpdate() { markIdle(kIdleLateUpdate); }
    virtual void onCollisionBegin(const Collision2D&) {}
    virtual void onTriggerBegin(Collider2D&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onRectSizeChanged() {}

    // Frame routines bound to this component: they stop when it is destroyed.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    // A delayed call by name, on scaled time; stops when the component is destroyed.
    void invoke(const std::string& name, float seconds, std::function<void()> fn);
    void cancelInvoke(const std::string& name);
    bool isInvoking(const std::string& name) const;
    // Token that expires when the component is destroyed (made on first use: most
    // components never start a routine).
    std::weak_ptr<void> lifetime() const {
        if (!lifetime_ && !destroyed_) lifetime_ = std::make_shared<int>(0);
        return lifetime_;
    }
    // Keeps a subscription until the component is destroyed, then ends it (after
    // onDestroy, so a component still hears its messages while it tears down).
    void keepUntilDestroyed(Connection connection);

  protected:
    // Copying is for instantiation only: the copy belongs to no object yet.
    Component(const Component& other)
        : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}

  private:
    friend class GameObject;
    friend class World;
    friend void reportCallbackFailure(Component&, const char*, std::exception_ptr) noexcept;

    static constexpr uint8_t kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleLateUpdate = 4;
    static constexpr uint8_t kIdleEverywhere = kIdleUpdate | kIdleFixedUpdate | kIdleLateUpdate;
    void markIdle(uint8_t pass);
    // The passes that components of this one's type are known to take no part in.
    uint8_t knownIdle() const;

    GameObject* owner_ = nullptr;
    uint8_t idle_ = 0;    // kIdle* bits: per-frame passes this component takes no part in
    uint8_t listed_ = 0;  // the same bits: passes whose lists hold it
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not
    bool destroyed_ = false;
    bool startQueued_ = false;
    bool failureLogged_ = false;
    uint64_t sequence_ = 0;
    int order_ = 0;  // executionOrder(), read once as the component joins its object
    mutable std::shared_ptr<int> lifetime_;
    std::vector<Connection> connections_;
};

template <typename T>
using ComponentRef = Ref<T>;

// Logs an exception that a callback of `c` let out: the component's type, its
// object and the callback, once per component (later ones are not logged).
void reportCallbackFailure(Component& c, const char* callback, std::exception_ptr error) noexcept;

// Runs one callback of a component so that an exception from it is reported
// instead of ending the frame loop: a broken component must not stop the game.
template <typename F>
void callGuarded(Component& c, const char* callback, F&& fn) noexcept {
    try {
        fn();
    } catch (...) {
        reportCallbackFailure(c, callback, std::current_exception());
    }
}

}  // namespace engine
