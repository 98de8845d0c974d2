/*
 * Keeps the scene tree, the activity flags and the cached world transforms consistent with each
 * other. An effective activity change walks down the subtree and reports to the world, which is
 * told about the components affected. Transform setters store local values and mark the subtree
 * dirty; world matrices are rebuilt from the parents only when read. The same marking queues a
 * watched object with the physics, at most once until the physics takes the change.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), id_(world.nextId()), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::HoldDestroyed hold(*world_);
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, true);
}

// Called while what is destroyed is held: the lists are walked as they were, from raw
// pointers, though callbacks add or remove components and children meanwhile. Each
// snapshot sits on the world's walk stacks above those of the walks around it.
void GameObject::updateActiveInHierarchy(bool parentActive, bool notify) {
    bool now = parentActive && activeSelf_;
    // An unchanged effective flag ends the walk, since nothing below can change either. A child
    // whose own flag is off stays inactive when its parent wakes, so its whole subtree is skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Activation wakes components that were added while inactive; deactivation
    // disables the enabled ones. Children follow their parent.
    if (notify) {
        std::vector<Component*>& comps = world_->componentWalk_;
        const size_t base = comps.size(), n = components_.size();
        for (auto& c : components_) comps.push_back(c.get());
        // Indexed rather than iterated: a callback can start a nested walk that pushes onto the
        // same vector and reallocates it. Nested walks shrink it back to their own base, so the
        // entries from base to base + n stay in place.
        for (size_t i = base; i < base + n; ++i)
            if (!comps[i]->isDestroyed()) world_->enableChanged(*comps[i]);
        comps.resize(base);
    }
    std::vector<GameObject*>& kids = world_->objectWalk_;
    const size_t base = kids.size(), n = children_.size();
    for (auto& ch : children_) kids.push_back(ch.get());
    for (size_t i = base; i < base + n; ++i) kids[i]->updateActiveInHierarchy(now, notify);
    kids.resize(base);
}

// The component is linked, numbered and stored before enableChanged runs, so its callbacks already
// find their owner. The reference stays valid after the move because components_ then owns the
// same heap object.
void GameObject::attach(std::shared_ptr<Component> c, bool runCallbacks) {
    Component& added = *c;
    added.owner_ = this;
    added.sequence_ = ++world_->sequence_;
    added.order_ = added.executionOrder();
    added.idle_ |= added.knownIdle();
    components_.push_back(std::move(c));
    World::structureChanged();
    if (runCallbacks) world_->enableChanged(added);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(this)) return;  // would make a cycle
    // World values are read while the old parent is still linked, because these getters compute
    // through parent_.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();

    // Holds the object alive between leaving one list and joining the next; the list entry may be
    // its only owner.
    std::shared_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
        self = *it;
        sib.erase(it);
    } else {
        self = world_->detachRoot(this);
    }
    parent_ = parent;
    World::structureChanged();
    if (parent) {
        parent->children_.push_back(self);
    } else {
        world_->addRoot(self);
    }
    if (worldPositionStays) {
        if (parent) {
            // Local scale is world scale divided by the parent's: 2 under a parent of 4 becomes
            // 0.5. A parent axis of nearly zero divides by 1 instead. Rotation subtracts, so 90
            // degrees under a parent at 30 becomes 60.
            Vec3 ps = parent->lossyScale();
            auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
            localScale_ = {worldScale.x / safe(ps.x), worldScale.y / safe(ps.y),
                           worldScale.z / safe(ps.z)};
            localRotation_ = worldRot - parent->rotation();
        } else {
            localScale_ = worldScale;
            localRotation_ = worldRot;
        }
        // Needed before setPosition, which returns early when the local position comes out
        // unchanged and would leave the matrix cached under the old parent.
        markTransformDirty();
        setPosition(worldPos);
    } else {
        markTransformDirty();
    }
    // Runs once the object is linked in its new place, so callbacks see the new parent. Moving
    // from an inactive parent to an active one wakes the subtree here.
    World::HoldDestroyed hold(*world_);
    updateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true, true);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    auto self = *it;
    list.erase(it);
    // Clamped after the removal, so the index counts the other siblings. With three siblings,
    // index 5 becomes 2, the end; setAsLastSibling relies on this when it passes the full list
    // size.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, self);
    World::structureChanged();
}

void GameObject::setAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    setSiblingIndex(static_cast<int>(list.size()));
}

// Takes one name per turn: "a/b" looks for "a", then for "b" among its children. The first live
// match at each level is final, so a second "a" that does hold a "b" is not tried. An empty path
// returns this object.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// Visits the whole subtree even if already dirty, so every version counter moves on. Children pass
// false because only their parent's transform changed.
void GameObject::markTransformDirty(bool self) {
    worldDirty_ = true;
    ++transformVersion_;
    if (physicsWatch_ > 0) notifyPhysics(self);
    for (auto& ch : children_) ch->markTransformDirty(false);
}

void GameObject::notifyPhysics(bool self) {
    // Recorded before the queued check, so an object already queued through its parent's move
    // still reports its own.
    if (self) physicsSelfMoved_ = true;
    if (physicsQueued_) return;
    if (PhysicsWorld* p = world_->physics()) physicsQueued_ = p->objectChanged(*this);
}

void GameObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (physicsWatch_ > 0) notifyPhysics(false);
}

uint64_t GameObject::transformVersion() const {
    return transformVersion_;
}

// Writing the value a transform already has moves nothing: children, bodies and
// cached geometry stay as they are (an animator holding a value writes it every frame).
void GameObject::setLocalPosition(Vec3 p) {
    if (p.x == localPosition_.x && p.y == localPosition_.y && p.z == localPosition_.z) return;
    localPosition_ = p;
    markTransformDirty();
}
void GameObject::setLocalRotation(float degrees) {
    if (degrees == localRotation_) return;
    localRotation_ = degrees;
    markTransformDirty();
}
void GameObject::setLocalScale(Vec3 s) {
    if (s.x == localScale_.x && s.y == localScale_.y && s.z == localScale_.z) return;
    localScale_ = s;
    markTransformDirty();
}

const Affine2& GameObject::worldMatrix() const {
    if (worldDirty_) {
        Affine2 local =
            Affine2::trs(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
        if (parent_) {
            // The parent's worldMatrix() call also refreshes its worldZ_, which the next line
            // reads, so this order matters. Depth is kept outside the 2D matrix: local z 3 under a
            // parent at z 10 with z scale 2 gives 16.
            world_matrix_ = parent_->worldMatrix() * local;
            worldZ_ = parent_->worldZ_ + localPosition_.z * parent_->lossyScale().z;
        } else {
            world_matrix_ = local;
            worldZ_ = localPosition_.z;
        }
        worldDirty_ = false;
    }
    return world_matrix_;
}

Vec3 GameObject::position() const {
    const Affine2& m = worldMatrix();
    return {m.tx, m.ty, worldZ_};
}

// Reverses worldMatrix: x and y go through the parent's inverse, and z 16 under a parent at 10
// with scale 2 returns to 3. With a z scale near zero the plain offset is stored, avoiding the
// division.
void GameObject::setPosition(Vec3 p) {
    if (parent_) {
        Vec2 local = parent_->worldMatrix().inverse().apply(p.xy());
        float pz = parent_->position().z, sz = parent_->lossyScale().z;
        setLocalPosition({local.x, local.y, std::fabs(sz) < 1e-12f ? p.z - pz : (p.z - pz) / sz});
    } else {
        setLocalPosition(p);
    }
}

// Angles add up along the parents without wrapping, so 350 under 20 reads 370.
float GameObject::rotation() const {
    return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void GameObject::setRotation(float degrees) {
    setLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

// A per-axis product along the parents that takes no account of their rotation.
Vec3 GameObject::lossyScale() const {
    if (!parent_) return localScale_;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

}  // namespace engine
