/*
 * Keeps pixels in an RGBA32 surface for the texture's whole life and uploads them on demand.
 * Changing the active renderer raises a global generation; handle() compares it with the texture's
 * own and uploads afresh when they differ.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

namespace engine {

namespace {
SDL_Renderer* g_renderer = nullptr;
// Starts above a texture's initial 0, so the first handle() call always adopts the current
// generation.
uint64_t g_generation = 1;
}  // namespace

Texture::Texture(SDL_Surface* surface) {
    if (!surface) throw std::runtime_error("a texture needs pixels");
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        surface_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // The source is freed before the result is checked, because the destructor doesn't run
        // when a constructor throws.
        SDL_FreeSurface(surface);
        if (!surface_)
            throw std::runtime_error(std::string("cannot convert pixels: ") + SDL_GetError());
    } else {
        surface_ = surface;
    }
    width_ = surface_->w;
    height_ = surface_->h;
}

Texture::~Texture() {
    // An upload of an older generation went with its renderer; destroying it again would use a
    // dead pointer.
    if (texture_ && generation_ == g_generation) SDL_DestroyTexture(texture_);
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::load(const std::string& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) throw std::runtime_error("cannot read the image " + file + ": " + IMG_GetError());
    auto t = std::make_shared<Texture>(s);
    return t;
}

SDL_Texture* Texture::handle() {
    if (generation_ != g_generation) {
        // The renderer that owned the old upload has freed it already.
        texture_ = nullptr;
        generation_ = g_generation;
    }
    if (!texture_ && g_renderer) {
        texture_ = SDL_CreateTextureFromSurface(g_renderer, surface_);
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    return texture_;
}

void Texture::setActiveRenderer(SDL_Renderer* renderer) {
    if (renderer == g_renderer) return;
    g_renderer = renderer;
    ++g_generation;
}

SDL_Renderer* Texture::activeRenderer() {
    return g_renderer;
}

}  // namespace engine
