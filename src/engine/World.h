#pragma once
// World: the loaded scene objects, the objects that survive scene changes, and
// the dispatch of component callbacks in execution order.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Template;
class PhysicsWorld;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the running game uses. Tests make their own and install it.
    static World& current();
    static void setCurrent(World* world);

    // A new root object, active, at the origin.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* findRoot(std::string_view name) const;
    // "root/child/..." lookup among active roots, like a path search of the scene.
    GameObject* find(std::string_view path) const;
    std::vector<GameObject*> findWithTag(std::string_view tag) const;

    // Objects that survive loadScene.
    void dontDestroyOnLoad(GameObject* object);
    // Destroys every root that does not survive scene changes and instantiates the
    // scene template's root objects.
    void loadScene(const Template& scene);
    const std::string& sceneName() const { return sceneName_; }

    template <typename T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (auto* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& r : roots_) {
            auto part = r->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    // While one is alive nothing destroyed is freed, so that callers can walk raw
    // pointers to components across callbacks that destroy some of them.
    class HoldDestroyed {
      public:
        explicit HoldDestroyed(World& world) : world_(world), outer_(!world.dispatching_) {
            world.dispatching_ = true;
        }
        ~HoldDestroyed() {
            if (!outer_) return;
            world_.dispatching_ = false;
            world_.releaseGraveyard();
        }
        HoldDestroyed(const HoldDestroyed&) = delete;
        HoldDestroyed& operator=(const HoldDestroyed&) = delete;

      private:
        World& world_;
        bool outer_;
    };

    // Destruction at the end of the frame, or at once.
    void destroy(GameObject* object);
    void destroy(Component* component);
    void destroyImmediate(GameObject* object);
    void destroyImmediate(Component* component);
    // Runs the destructions queued this frame.
    void flushDestroyed();
    // Destroyed objects are gone from the scene at once (their callbacks have run and
    // nothing finds them), but their memory is returned a slice at a time: up to
    // `objects` of them here, the frame loop calling this once a frame, so that a
    // level's thousands of objects are not all freed in the frame that ends it.
    void freeDestroyed(size_t objects);
    size_t destroyedAwaitingFree() const { return freeLater_.size(); }

    // Frame phases, driven by the frame loop.
    void runStarts();
    void runUpdate();
    void runFixedUpdate();
    void runLateUpdate();
    void broadcastPause(bool paused);
    void broadcastQuit();
    void broadcastRectSizeChanged();

    // Deferred creation callbacks: while a batch is open, added components wait and are
    // then woken together in execution order (templates use this).
    void beginBatch();
    void endBatch();

    PhysicsWorld* physics() const { return physics_.get(); }
    void setPhysics(std::unique_ptr<PhysicsWorld> physics);

    // Destroys every object, the surviving ones too: every awake component is
    // disabled and then destroyed with its callbacks, in reverse execution order
    // (the registry and the managers, which run first, go last), so nothing that
    // keeps listeners or registrations is left pointing at a freed component.
    // The destructor does the same for what is left.
    void destroyAll();

    size_t componentCount() const { return ordered_.size(); }
    // Bumped, across all worlds, whenever an object is made, destroyed or moved in a
    // hierarchy, or a component is added or destroyed (not when something is only
    // activated or enabled): a cache of what a walk of the scene found stays valid
    // while this stays the same.
    static uint64_t structureVersion();
    uint64_t nextId() { return ++idCounter_; }

  private:
    friend class GameObject;
    friend class Component;

    // Execution order first, then creation order.
    static bool runsBefore(const Component& a, const Component& b);
    void wake(Component& c);
    void enableChanged(Component& c);
    void registerComponent(Component& c);
    void destroyNow(GameObject* object);
    void releaseGraveyard();
    void destroyComponentNow(Component* c);
    void sortIfDirty();
    template <typename F>
    void forEachOrdered(size_t pass, F&& f);
    static void structureChanged();
    void addRoot(std::shared_ptr<GameObject> object);
    std::shared_ptr<GameObject> detachRoot(GameObject* object);

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Component*> ordered_;  // awake components by (order, creation)
    bool orderDirty_ = false;
    size_t sorted_ = 0;  // ordered_[0, sorted_) is in order
    // ordered_ without the components known to ignore the update, fixed and late passes.
    std::array<std::vector<Component*>, 3> passes_;
    bool passesStale_ = true;
    std::vector<Component*> passAdds_;  // enabled since the last pass, to be listed
    void preparePasses();
    std::vector<Component*> startQueue_;
    std::vector<std::weak_ptr<GameObject>> destroyQueue_;
    std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
    int batchDepth_ = 0;
    std::vector<std::weak_ptr<Component>> batch_;
    uint64_t sequence_ = 0;
    uint64_t idCounter_ = 0;
    std::string sceneName_;
    std::unique_ptr<PhysicsWorld> physics_;
    bool dispatching_ = false;
    bool orderCompactNeeded_ = false;
    // Destroyed objects are kept until no callback pass holds raw pointers to them.
    std::vector<std::shared_ptr<GameObject>> graveyard_;
    std::vector<std::shared_ptr<Component>> componentGraveyard_;
    std::vector<std::shared_ptr<GameObject>> freeLater_;
    // Snapshots of component and child lists walked across callbacks (activation,
    // teardown), one after another on a stack, so that a walk allocates nothing.
    std::vector<Component*> componentWalk_;
    std::vector<GameObject*> objectWalk_;
};

}  // namespace engine
