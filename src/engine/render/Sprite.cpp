/*
 * Holds the checked construction of a sprite and its size arithmetic: pixels come from the
 * texture, world units from dividing them by a scale that is kept above zero.
 */
#include "engine/render/Sprite.h"

#include <stdexcept>

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot)
    : texture_(std::move(texture)),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      pivot_(pivot) {
    // Throwing here lets the size methods dereference texture_ without a check.
    if (!texture_) throw std::invalid_argument("a sprite needs a texture");
}

Vec2 Sprite::pixelSize() const {
    return {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
}

Vec2 Sprite::size() const {
    return pixelSize() / pixelsPerUnit_;
}

}  // namespace engine
