#pragma once
// SpriteRenderer: draws a sprite as a textured quad in the world, tinted by
// `color`. The sprite is given directly or by name (a built-in procedural
// sprite or an image of the resource store); `size` in world units overrides
// the sprite's natural size when it is not zero.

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

    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& o)
        : Renderer(o),
          color(o.color),
          flipX(o.flipX),
          flipY(o.flipY),
          size(o.size),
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
    SpriteSlot sprite_;
};

}  // namespace engine
