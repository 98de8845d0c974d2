#pragma once
// Image: a UI rectangle filled with a color, a sprite stretched over it, or a
// rounded rectangle with anti-aliased corners (`cornerRadius` in canvas units,
// used when there is no sprite). `fillAmount` below 1 shows only the left part,
// for progress bars. A material with the "ImageFlash" shader adds a light sweep
// over the drawn picture (see LightSweep).

#include <memory>
#include <string>

#include "engine/render/SpriteSlot.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    float cornerRadius = 0;
    bool preserveAspect = false;
    float fillAmount = 1.0f;

    Image() = default;
    Image(const Image& o)
        : Graphic(o),
          cornerRadius(o.cornerRadius),
          preserveAspect(o.preserveAspect),
          fillAmount(o.fillAmount),
          sprite_(o.sprite_) {}

    const std::shared_ptr<Sprite>& sprite() const { return sprite_.get(); }
    void setSprite(std::shared_ptr<Sprite> s) { sprite_.set(std::move(s)); }
    void setSpriteName(const std::string& name) { sprite_.setName(name); }
    const std::string& spriteName() const { return sprite_.name(); }

    void drawUi(UiDrawContext& ctx, const RectTransform::Placement& placement) override;

  private:
    // Draws the picture and tells where (and how round its corners are); false
    // when nothing was drawn.
    bool drawPicture(UiDrawContext& ctx, const RectTransform::Placement& placement, Rect& drawn,
                     float& radiusDrawn);

    SpriteSlot sprite_;
};

}  // namespace engine
