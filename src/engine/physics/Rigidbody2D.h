#pragma once
// Rigidbody2D: puts its object under the physics simulation. Colliders on the
// object and below it (down to the next Rigidbody2D) move with the body.
// Dynamic bodies are moved by the simulation and write their position and z
// rotation back after each step; kinematic bodies move by their velocity or
// by code; static bodies only by code.

#include "engine/Component.h"
#include "engine/Math.h"

class b2Body;

namespace engine {

class Physics2DWorld;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D final : public Component {
  public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    // Switches between kinematic and dynamic.
    void setIsKinematic(bool kinematic);

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    // Degrees per second, counterclockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    // Continuous collision (dynamic bodies): the physics sub-steps each fixed step so
    // that this body never moves further than its smallest radius in one sub-step,
    // and so never passes through a wall or a piece however fast it goes. A body that
    // is not continuous asks for no sub-steps: alone, it moves in whole fixed steps.
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);
    // Interpolation (dynamic bodies): between fixed steps the object is shown on the way
    // from where the last step began to where it ended, by the share of a step that the
    // frame has reached, so it moves every frame however frames and steps fall. What the
    // frame's update and drawing see lags the simulation by up to one step; fixed-step
    // code and the physics see where the body is. Only the position is interpolated.
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool on);

    // Where the simulation has the body (the object's position when not simulated).
    Vec2 position() const;
    // The body inside the simulation (nullptr while not simulated), in Box2D's metres
    // (see Box2DUnits.h).
    b2Body* body() const { return body_; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class Physics2DWorld;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    Vec2 velocity_;
    float angularVelocity_ = 0;
    float gravityScale_ = 1;
    bool continuous_ = false;
    bool freezeRotation_ = false;
    bool interpolate_ = false;

    Physics2DWorld* physics_ = nullptr;
    // Interpolation: where the body was when the last step began; the object's transform
    // version when the physics last placed it (a later one: code moved it); whether it is
    // shown between steps.
    Vec2 stepFrom_;
    uint64_t placedVersion_ = 0;
    bool showing_ = false;
    b2Body* body_ = nullptr;
    size_t index_ = 0;
    // Counted among the main world's bodies that could go to a crowd.
    bool crowdable_ = false;
};

}  // namespace engine
