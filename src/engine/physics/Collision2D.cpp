/*
 * Reads the other collider's tag; with none, a lasting empty string.
 */
#include "engine/physics/Collision2D.h"

#include "engine/physics/Collider2D.h"

namespace engine {

const std::string& Collision2D::tag() const {
    static const std::string none;
    return collider ? collider->tag() : none;
}

}  // namespace engine
