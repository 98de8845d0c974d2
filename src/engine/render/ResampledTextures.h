#pragma once
// ResampledTextures: copies of textures resampled to a size in pixels with a tint
// baked in, for sprites drawn at whole pixels (SpriteRenderer::pixelExact). Made
// with an area filter on premultiplied colors, so edges stay smooth at any size;
// the most recently used few dozen are kept.

#include <SDL.h>

#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class ResampledTextures {
  public:
    // `source` at `width` x `height` pixels, each pixel multiplied by `tint`.
    static std::shared_ptr<Texture> get(const std::shared_ptr<Texture>& source, int width,
                                        int height, SDL_Color tint);
    // The resampling itself (a new RGBA32 surface), for tests and tools.
    static SDL_Surface* resample(SDL_Surface* source, int width, int height, SDL_Color tint);
    // Drops every copy.
    static void clear();
};

}  // namespace engine
