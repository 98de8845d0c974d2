/*
 * Holds a rigidbody's settings and passes changes to the physics world while registered there.
 * Enabling registers it and disabling removes it; in between, velocity and position are read from
 * the Box2D body, which the simulation changes. Without a body, the stored values or the object's
 * position answer instead.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/Physics2DWorld.h"

namespace engine {

// Velocities come from the getters, so a copy of a moving body starts at its current speed. The
// physics pointers stay null: the copy is not simulated until it is enabled itself.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o),
      bodyType_(o.bodyType_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()),
      gravityScale_(o.gravityScale_),
      continuous_(o.continuous_),
      freezeRotation_(o.freezeRotation_),
      interpolate_(o.interpolate_) {}

// The world keeps raw pointers to its bodies, so one destroyed while registered must be taken out.
Rigidbody2D::~Rigidbody2D() {
    if (physics_) physics_->remove(*this);
}

void Rigidbody2D::onEnable() {
    if (Physics2DWorld* p = Physics2DWorld::of(gameObject().world())) p->add(*this);
}

void Rigidbody2D::onDisable() {
    if (physics_) physics_->remove(*this);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (physics_) physics_->bodySettingsChanged(*this);
}

// False always means Dynamic, so it also turns a Static body Dynamic.
void Rigidbody2D::setIsKinematic(bool kinematic) {
    setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

Vec2 Rigidbody2D::velocity() const {
    if (body_) return box2d_units::fromB2Point(body_->GetLinearVelocity());
    return velocity_;
}

void Rigidbody2D::setVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(box2d_units::toB2Point(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    // Box2D works in radians: 180 degrees per second is passed as about 3.14.
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (physics_) physics_->bodySettingsChanged(*this);
}

void Rigidbody2D::setContinuous(bool on) {
    continuous_ = on;
    if (physics_) physics_->bodySettingsChanged(*this);
}

void Rigidbody2D::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    if (physics_) physics_->bodySettingsChanged(*this);
}

void Rigidbody2D::setInterpolate(bool on) {
    interpolate_ = on;
    // Turning it off puts the object back at its body at once.
    if (!on && physics_) physics_->stopShowing(*this);
}

Vec2 Rigidbody2D::position() const {
    if (body_) return box2d_units::fromB2Point(body_->GetPosition());
    // A component without an object reports the origin.
    return ownerOrNull() ? gameObject().position().xy() : Vec2{};
}

}  // namespace engine
