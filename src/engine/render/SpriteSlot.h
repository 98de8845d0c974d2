#pragma once
// SpriteSlot: the sprite a renderer or an image draws, given directly or by
// name (a built-in procedural sprite or an image of the resource store) and
// then looked up on first use.

#include <memory>
#include <string>

#include "engine/render/Sprite.h"

namespace engine {

class SpriteSlot {
  public:
    SpriteSlot() = default;
    // A copy looks an unresolved name up again on its own first use.
    SpriteSlot(const SpriteSlot& o) : name_(o.name_), sprite_(o.sprite_) {}
    SpriteSlot& operator=(const SpriteSlot&) = delete;

    // The sprite, or none for a name the sprite library does not know.
    const std::shared_ptr<Sprite>& get() const;
    void set(std::shared_ptr<Sprite> s);
    void setName(const std::string& name);
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    mutable std::shared_ptr<Sprite> sprite_;
    mutable bool resolved_ = false;
};

}  // namespace engine
