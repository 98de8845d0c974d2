#pragma once
// Texture: pixels kept in a surface, uploaded lazily to the renderer that draws
// them. Textures outlive renderers (assets are cached by the resource store), so
// each upload remembers the renderer generation it belongs to and is dropped,
// not destroyed twice, once that renderer is gone.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Asset.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture : public Asset {
  public:
    // Takes ownership of the surface (converted to 32-bit RGBA with alpha).
    explicit Texture(SDL_Surface* surface);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads a PNG (or any format the image library reads); throws
    // std::runtime_error naming the file when it cannot be read.
    static std::shared_ptr<Texture> load(const std::string& file);

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Surface* surface() const { return surface_; }
    // The texture on the active renderer, uploaded on first use; nullptr without one.
    SDL_Texture* handle();

    // Every texel white and opaque, as its maker says: drawn tinted, it is its tint, so
    // it can be drawn as plain colour (SDL's software renderer fills plain triangles
    // several times faster than it samples a texture for them, to the same pixels).
    bool plainWhite() const { return plainWhite_; }
    void setPlainWhite(bool plain) { plainWhite_ = plain; }

    // The renderer textures are uploaded to. Changing it invalidates every upload.
    static void setActiveRenderer(SDL_Renderer* renderer);
    static SDL_Renderer* activeRenderer();

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    uint64_t generation_ = 0;
    int width_ = 0, height_ = 0;
    bool plainWhite_ = false;
};

}  // namespace engine
