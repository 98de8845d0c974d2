#pragma once
// PhysicsMaterial2D: surface properties shared by colliders. Friction mixes
// as the geometric mean of the two surfaces, bounciness as the larger one.

#include "engine/Asset.h"

namespace engine {

class PhysicsMaterial2D : public Asset {
  public:
    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kDefaultBounciness = 0.0f;

    float friction = kDefaultFriction;
    float bounciness = kDefaultBounciness;

    // Template-local asset of kind "PhysicsMaterial2D": {"friction": f, "bounciness": b}.
    static std::shared_ptr<Asset> fromJson(const Json& data, ReadContext& ctx);
};

}  // namespace engine
