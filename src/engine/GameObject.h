#pragma once
// GameObject: a node of the scene graph with a name, tag, active flag,
// transform (position, z rotation in degrees, scale) and components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class World;

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    // Use World::createObject; objects always live in a world.
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    bool isDestroyed() const { return destroyed_; }
    // Destroyed, or in the tree being destroyed now (its components' callbacks run).
    bool isBeingDestroyed() const { return destroyed_ || tearingDown_; }

    // Activity: the object's own flag and the effective one along its parents.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    // Moves the object under a new parent (nullptr: a root). With worldPositionStays the
    // world placement is kept, otherwise the local one.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    // Child by name or by "a/b/c" path.
    GameObject* find(std::string_view path) const;
    // Path from the root, "root/child/grandchild".
    std::string path() const;
    bool isChildOf(const GameObject* ancestor) const;

    // Transform. Rotation is about z, in degrees.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 position() const;
    void setPosition(Vec3 p);
    float rotation() const;
    void setRotation(float degrees);
    Vec3 lossyScale() const;
    const Affine2& worldMatrix() const;
    Vec2 transformPoint(Vec2 local) const { return worldMatrix().apply(local); }
    Vec2 inverseTransformPoint(Vec2 world) const { return worldMatrix().inverse().apply(world); }
    void translate(Vec3 delta) { setPosition(position() + delta); }
    // Bumped whenever this object's world placement may have changed.
    uint64_t transformVersion() const;
    // The world's physics is told when this object moves or changes layer while it
    // holds physics components (a count the physics keeps). `self`: the object's own
    // transform changed, not only a parent's.
    void watchByPhysics(bool on) { physicsWatch_ += on ? 1 : -1; }
    // Called by the physics when it has taken a queued change.
    void physicsTookChange() {
        physicsQueued_ = false;
        physicsSelfMoved_ = false;
    }
    bool physicsSelfMoved() const { return physicsSelfMoved_; }
    bool physicsQueued() const { return physicsQueued_; }
    bool physicsWatched() const { return physicsWatch_ > 0; }

    // Components.
    template <typename T, typename... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), true);
        return raw;
    }
    // Room for this many components without growing (for objects made by the thousand).
    void reserveComponents(size_t n) { components_.reserve(n); }
    // Adds an already made component (used by templates); callbacks run unless deferred.
    Component* addComponent(std::shared_ptr<Component> c, bool runCallbacks = true) {
        Component* raw = c.get();
        attach(std::move(c), runCallbacks);
        return raw;
    }
    template <typename T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    std::shared_ptr<GameObject> shared() { return shared_from_this(); }

  private:
    friend class World;
    friend class Component;

    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }
    void attach(std::shared_ptr<Component> c, bool runCallbacks);
    void updateActiveInHierarchy(bool parentActive, bool notify);
    void markTransformDirty(bool self = true);
    void notifyPhysics(bool self);

    World* world_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool tearingDown_ = false;
    bool persistent_ = false;
    // Kept before the children and components: those are destroyed first and their
    // physics components still read these.
    int physicsWatch_ = 0;
    bool physicsQueued_ = false;
    bool physicsSelfMoved_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;

    Vec3 localPosition_;
    float localRotation_ = 0;
    Vec3 localScale_ = Vec3::one();
    mutable Affine2 world_matrix_;
    mutable float worldZ_ = 0;
    mutable bool worldDirty_ = true;
    mutable uint64_t transformVersion_ = 1;
};

using ObjectRef = Ref<GameObject>;

}  // namespace engine
