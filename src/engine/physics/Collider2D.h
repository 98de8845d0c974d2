#pragma once
// Collider2D and its shapes (circle, box). A collider belongs to the nearest
// Rigidbody2D on its object or above it; without one it is static. Shapes
// follow the object's world placement and lossy scale. A trigger reports
// overlaps (onTriggerBegin) instead of colliding (onCollisionBegin).

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;

namespace engine {

class Physics2DWorld;
class Rigidbody2D;

// A collider's outline in the frame of the body it is attached to.
struct ColliderShape {
    enum class Kind { None, Circle, Polygon };
    Kind kind = Kind::None;
    Vec2 center;  // circle
    float radius = 0;
    std::array<Vec2, 4> vertices{};  // polygon, counterclockwise
    bool nearlyEquals(const ColliderShape& o) const;
};

// Placement of a body: world position and angle in radians.
struct BodyFrame {
    Vec2 position;
    float angle = 0;
    Vec2 toLocal(Vec2 world) const;
};

// The shapes are the only kinds (the physics tells a collider by its exact type): a
// new shape is a final class made a friend here and known to Physics2DWorld.cpp.
class Collider2D : public Component {
  public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    void setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    float friction() const {
        return material_ ? material_->friction : PhysicsMaterial2D::kDefaultFriction;
    }
    float bounciness() const {
        return material_ ? material_->bounciness : PhysicsMaterial2D::kDefaultBounciness;
    }

    // The body the collider moves with: the nearest enabled Rigidbody2D on its object
    // or above it, or nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const { return tag() == t; }

    // The outline in the frame `body` (empty when it is degenerate).
    virtual ColliderShape shapeIn(const BodyFrame& body) const = 0;

    // The simulation's fixture (nullptr while not simulated), in Box2D's metres (see
    // Box2DUnits.h).
    b2Fixture* fixture() const { return fixture_; }

    void onEnable() override;
    void onDisable() override;

  protected:
    // Tells the simulation that the outline changed.
    void shapeChanged();

  private:
    friend class Physics2DWorld;
    friend class CircleCollider2D;
    friend class BoxCollider2D;

    Collider2D() = default;
    Collider2D(const Collider2D& o);

    bool isTrigger_ = false;
    Vec2 offset_;
    std::shared_ptr<PhysicsMaterial2D> material_;

    Physics2DWorld* physics_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    // Without a rigidbody a collider is static: it shares one static body with the other
    // static colliders of its parent (`sharedKey_`), until code moves it by itself; from
    // then on it has a static body of its own (`ownBody_`).
    b2Body* ownBody_ = nullptr;
    const GameObject* sharedKey_ = nullptr;
    bool wantsOwnBody_ = false;
    Rigidbody2D* attached_ = nullptr;  // while simulated
    ColliderShape shape_;              // as given to the fixture
    size_t index_ = 0;
    uint64_t serial_ = 0;
    int overlaps_ = 0;  // trigger overlaps kept for it between non-dynamic bodies
    int seenLayer_ = 0;
    bool dirty_ = false;
};

class CircleCollider2D final : public Collider2D {
  public:
    static constexpr float kDefaultRadius = 0.5f;

    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D& o) = default;

    // Radius before the object's scale (which multiplies it by max |scale x|, |scale y|).
    float radius() const { return radius_; }
    void setRadius(float r);
    // Encloses a box given in the object's local space: centred on it, radius half its
    // larger side.
    void fitToBounds(Vec2 center, Vec2 size);

    ColliderShape shapeIn(const BodyFrame& body) const override;
    // A new collider fits what its object draws, when a renderer is there and
    // nothing set the radius already.
    void onAwake() override;

  private:
    float radius_ = kDefaultRadius;
    bool radiusSet_ = false;
};

class BoxCollider2D final : public Collider2D {
  public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D& o) = default;

    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

    ColliderShape shapeIn(const BodyFrame& body) const override;
    void onAwake() override;

  private:
    Vec2 size_{1, 1};
    bool sizeSet_ = false;
};

}  // namespace engine
