#pragma once
// What a component learns about a contact that began during the last physics
// step. The values are seen from the receiving object's side.

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
    Vec2 point;
    // Points from the other collider towards the receiving one (the direction the
    // receiver is pushed).
    Vec2 normal;
    float separation = 0;
};

struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // the receiver's own collider
    GameObject* gameObject = nullptr;     // the other collider's object
    Rigidbody2D* rigidbody = nullptr;     // the body the other collider is attached to, if any
    std::vector<ContactPoint2D> contacts;
    Vec2 normal;  // as ContactPoint2D::normal, also given when there are no points
    // The other side's velocity minus the receiver's at the moment the contact began.
    Vec2 relativeVelocity;

    // The other collider's object tag.
    const std::string& tag() const;
    bool compareTag(std::string_view t) const { return tag() == t; }
};

}  // namespace engine
