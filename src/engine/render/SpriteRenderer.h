#pragma once
// SpriteRenderer: draws a sprite as a textured quad in the world, tinted by
// `color`. The sprite is given directly or by name (a built-in procedural
// sprite or an image of the resource store); `size` in world units overrides
// the sprite's natural size when it is not zero.
//
// A `pixelExact` sprite drawn upright is drawn at whole pixels from a copy of its
// texture resampled to its size on the screen with `color` baked in: smooth edges
// at any size, and for the software renderer a plain copy of pixels instead of a
// scaled, tinted one. Meant for sprites drawn many times at one size and color
// (balls); each size and color is a texture of its own.

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteSlot.h"

namespace engine {

class SpriteRenderer : public Renderer {
  public:
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    Vec2 size{0, 0};
    bool pixelExact = false;

    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& o)
        : Renderer(o),
          color(o.color),
          flipX(o.flipX),
          flipY(o.flipY),
          size(o.size),
          pixelExact(o.pixelExact),
          sprite_(o.sprite_) {}

    const std::shared_ptr<Sprite>& sprite() const { return sprite_.get(); }
    void setSprite(std::shared_ptr<Sprite> s) { sprite_.set(std::move(s)); }
    // Looks the sprite up by name; unknown names log an error and leave no sprite.
    void setSpriteName(const std::string& name) { sprite_.setName(name); }
    const std::string& spriteName() const { return sprite_.name(); }
    // The drawn size in local units (before the object's scale).
    Vec2 drawSize() const;

    Bounds bounds() const override;
    void draw(RenderContext& ctx) override;
    bool appendDrawKey(std::vector<uint64_t>& key) const override;

  private:
    void corners(Vec2 out[4]) const;
    bool drawExact(RenderContext& ctx, const Vec2 window[4], SDL_Color tint);
    SpriteSlot sprite_;
};

}  // namespace engine
