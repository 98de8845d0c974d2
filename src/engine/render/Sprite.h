#pragma once
// Sprite: a rectangle of a texture with the scale at which it meets the world
// (pixels per world unit) and a pivot in 0..1 of its rectangle.

#include <memory>

#include "engine/Asset.h"
#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Asset {
  public:
    Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f,
           Vec2 pivot = {0.5f, 0.5f});

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vec2 pivot() const { return pivot_; }
    // Natural size in world units.
    Vec2 size() const;
    // Size in pixels of the texture rectangle.
    Vec2 pixelSize() const;

  private:
    std::shared_ptr<Texture> texture_;
    float pixelsPerUnit_;
    Vec2 pivot_;
};

}  // namespace engine
