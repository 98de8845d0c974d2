#pragma once
// SpriteLibrary: the built-in procedural sprites ("circle", "roundrect",
// "square", "ring", "triangle", "star", "arrow", "diamond", "hexagon", "heart",
// "softcircle"), each one world unit across, and lookup of a sprite by name:
// a built-in name, else a resource path of an image ("art/ball").

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Reflection.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteLibrary {
  public:
    // A built-in sprite, made on first use; nullptr for an unknown name.
    static std::shared_ptr<Sprite> builtin(std::string_view name);
    static std::vector<std::string> builtinNames();
    // Built-in name first, then the resource store. Logs an error naming the sprite
    // when neither has it and returns nullptr.
    static std::shared_ptr<Sprite> find(std::string_view name);
    // A sprite name as a template gives it: a name that leads outside the assets
    // folder (absolute, climbing out with "..") is an error of the template there,
    // naming its file, object and field, rather than when it is first drawn.
    static std::string readName(const Json& j, ReadContext& ctx);
    // Registers the ".png" loader of the resource store (sprites at 100 pixels per unit).
    static void registerImageLoader();
};

}  // namespace engine
