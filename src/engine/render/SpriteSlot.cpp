/*
 * Keeps a sprite and its name in step: setName() only records the name, and the next get() looks
 * it up and stores the outcome.
 */
#include "engine/render/SpriteSlot.h"

#include "engine/render/SpriteLibrary.h"

namespace engine {

const std::shared_ptr<Sprite>& SpriteSlot::get() const {
    // A failed lookup also counts as resolved, so it isn't repeated each frame.
    if (!resolved_ && !sprite_ && !name_.empty()) sprite_ = SpriteLibrary::find(name_);
    resolved_ = true;
    return sprite_;
}

void SpriteSlot::set(std::shared_ptr<Sprite> s) {
    sprite_ = std::move(s);
    name_ = sprite_ ? sprite_->name() : std::string();
    resolved_ = true;
}

void SpriteSlot::setName(const std::string& name) {
    name_ = name;
    sprite_.reset();
    resolved_ = false;
}

}  // namespace engine
