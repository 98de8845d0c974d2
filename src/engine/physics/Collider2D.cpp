/*
 * Turns circle and box colliders into shapes in a body's frame and keeps the physics world told of
 * their changes. Enabling a collider adds it to the world of its object; disabling or destroying
 * it takes it out. While physics_ is set, geometry setters mark the collider dirty, and trigger
 * changes are reported on their own; otherwise the setters just store their values. On awake, a
 * collider whose size was never set takes it from what its object draws.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Absolute tolerance for each coordinate and for the radius, so rounding noise from recomputing a
// shape does not count as a change.
constexpr float kShapeTolerance = 1e-5f;
// Box2D merges polygon points closer than half its slop (0.0025 m, under a thousandth of a
// unit at the physics scale of Box2DUnits.h); shorter edges than this count as degenerate.
constexpr float kMinEdge = 0.005f;

bool near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) <= kShapeTolerance && std::fabs(a.y - b.y) <= kShapeTolerance;
}

// What the object's first renderer draws, as a box in the object's local space.
bool localRendererBounds(const GameObject& o, Vec2& center, Vec2& size) {
    for (auto& comp : o.components()) {
        auto* r = dynamic_cast<const Renderer*>(comp.get());
        if (!r || r->isDestroyed()) continue;
        Bounds b = r->bounds();
        // A renderer without valid bounds is passed over and the next one is tried.
        if (!b.valid) continue;
        // All four corners are taken back to local space, since under rotation any of them can be
        // the extreme one. The result can grow: a 2 by 2 box on an unscaled object turned by 45
        // degrees becomes about 2.83 by 2.83.
        Affine2 inv = o.worldMatrix().inverse();
        Vec2 corners[4] = {b.min, {b.max.x, b.min.y}, b.max, {b.min.x, b.max.y}};
        Vec2 lo = inv.apply(corners[0]), hi = lo;
        for (Vec2 c : corners) {
            Vec2 p = inv.apply(c);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        center = (lo + hi) * 0.5f;
        size = hi - lo;
        return true;
    }
    return false;
}

}  // namespace

bool ColliderShape::nearlyEquals(const ColliderShape& o) const {
    if (kind != o.kind) return false;
    if (kind == Kind::Circle)
        return near(center, o.center) && std::fabs(radius - o.radius) <= kShapeTolerance;
    // Vertices are compared by index, so the same outline starting at another corner counts as
    // different.
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!near(vertices[i], o.vertices[i])) return false;
    return true;
}

// Undoes the body's translation, then its rotation; scale plays no part. With the body at (1, 0)
// turned by 90 degrees, world (1, 2) becomes (2, 0).
Vec2 BodyFrame::toLocal(Vec2 world) const {
    Vec2 d = world - position;
    float c = std::cos(angle), s = std::sin(angle);
    return {c * d.x + s * d.y, -s * d.x + c * d.y};
}

// ---- Collider2D ----------------------------------------------------------------

Collider2D::Collider2D(const Collider2D& o)
    : Component(o), isTrigger_(o.isTrigger_), offset_(o.offset_), material_(o.material_) {}

// Covers a collider destroyed while still registered, which would leave the physics world with a
// dangling pointer.
Collider2D::~Collider2D() {
    if (physics_) physics_->remove(*this);
}

void Collider2D::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (physics_) physics_->triggerChanged(*this);
}

void Collider2D::setOffset(Vec2 offset) {
    offset_ = offset;
    shapeChanged();
}

void Collider2D::setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    material_ = std::move(material);
    // Friction and restitution go straight to the live fixture, so a new material does not mark
    // the shape dirty.
    if (fixture_) {
        fixture_->SetFriction(friction());
        fixture_->SetRestitution(bounciness());
    }
}

void Collider2D::shapeChanged() {
    if (physics_) physics_->markDirty(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The cached body is good only while registered and not dirty. Otherwise the search climbs
    // from the collider's own object through its parents and takes the first enabled body.
    if (physics_ && !dirty_) return attached_;
    if (!ownerOrNull()) return nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (Rigidbody2D* rb : o->getComponents<Rigidbody2D>())
            if (rb->enabled()) return rb;
    return nullptr;
}

const std::string& Collider2D::tag() const {
    // Static because the function returns a reference, which must stay valid for a collider
    // without an owner.
    static const std::string none;
    return ownerOrNull() ? gameObject().tag() : none;
}

void Collider2D::onEnable() {
    if (Physics2DWorld* p = Physics2DWorld::of(gameObject().world())) p->add(*this);
}

void Collider2D::onDisable() {
    if (physics_) physics_->remove(*this);
}

// ---- CircleCollider2D ------------------------------------------------------------

void CircleCollider2D::setRadius(float r) {
    radius_ = r;
    // Keeps onAwake from replacing a radius that was chosen explicitly.
    radiusSet_ = true;
    shapeChanged();
}

void CircleCollider2D::fitToBounds(Vec2 center, Vec2 size) {
    setOffset(center);
    setRadius(std::max(std::fabs(size.x), std::fabs(size.y)) * 0.5f);
}

void CircleCollider2D::onAwake() {
    Vec2 center, size;
    if (!radiusSet_ && localRendererBounds(gameObject(), center, size)) {
        // One positive side is enough for a circle, whose radius comes from the longer side; a box
        // needs both.
        if (size.x > 0 || size.y > 0) fitToBounds(center, size);
    }
}

ColliderShape CircleCollider2D::shapeIn(const BodyFrame& body) const {
    ColliderShape s;
    const GameObject& o = gameObject();
    Vec3 scale = o.lossyScale();
    // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 under scale (2,
    // -3) gives 1.5.
    float r = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
    // Written as a negation so that NaN is rejected along with zero and negative radii; the caller
    // then gets a default-constructed shape.
    if (!(r > 0) || !std::isfinite(r)) return s;
    const Vec2 center = body.toLocal(o.transformPoint(offset()));
    if (!std::isfinite(center.x) || !std::isfinite(center.y)) return s;
    s.kind = ColliderShape::Kind::Circle;
    s.center = center;
    s.radius = r;
    return s;
}

// ---- BoxCollider2D ---------------------------------------------------------------

void BoxCollider2D::setSize(Vec2 size) {
    size_ = {std::fabs(size.x), std::fabs(size.y)};
    sizeSet_ = true;
    shapeChanged();
}

void BoxCollider2D::onAwake() {
    Vec2 center, size;
    if (!sizeSet_ && localRendererBounds(gameObject(), center, size) && size.x > 0 && size.y > 0) {
        setOffset(center);
        setSize(size);
    }
}

ColliderShape BoxCollider2D::shapeIn(const BodyFrame& body) const {
    ColliderShape s;
    const GameObject& o = gameObject();
    Vec2 h = size_ * 0.5f, c = offset();
    Vec2 local[4] = {{c.x - h.x, c.y - h.y},
                     {c.x + h.x, c.y - h.y},
                     {c.x + h.x, c.y + h.y},
                     {c.x - h.x, c.y + h.y}};
    std::array<Vec2, 4> v;
    // Each corner is transformed by itself, so rotation, mirroring and any skew from the parents
    // carry over into the polygon.
    for (size_t i = 0; i < 4; ++i) v[i] = body.toLocal(o.transformPoint(local[i]));
    float area2 = 0;
    for (size_t i = 0; i < 4; ++i) {
        Vec2 a = v[i], b = v[(i + 1) % 4];
        // The finite checks are needed besides the length test, because a comparison with NaN is
        // false and would let the corner through. Each corner has its turn as a.
        if ((b - a).length() < kMinEdge || !std::isfinite(a.x) || !std::isfinite(a.y)) return s;
        // Shoelace sum: twice the signed area, positive when the corners run counter-clockwise. A
        // 1 by 1 box gives 2.
        area2 += a.x * b.y - b.x * a.y;
    }
    // Catches a box skewed almost flat, whose edges can all be long enough while it encloses next
    // to nothing.
    if (std::fabs(area2) < 2 * kMinEdge * kMinEdge) return s;
    if (area2 < 0) std::reverse(v.begin(), v.end());  // a mirrored object turns the winding round
    s.kind = ColliderShape::Kind::Polygon;
    s.vertices = v;
    return s;
}

}  // namespace engine
