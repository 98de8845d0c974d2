#pragma once
// Registers the physics components (Rigidbody2D, CircleCollider2D,
// BoxCollider2D) and the template asset kind "PhysicsMaterial2D".

namespace engine {

void registerPhysicsComponents();

}  // namespace engine
