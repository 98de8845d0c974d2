#pragma once
// SceneRenderer: draws one frame of a world: the world renderers of every
// camera, back to front (sorting order, then farther z, then scene order),
// then the screen-space canvases in their hierarchy order, all through one
// geometry batch. A backdrop (BackdropCache) is drawn once into a texture and
// copied each frame while nothing in it changes.

#include <SDL.h>

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/render/GeometryBatch.h"

namespace engine {

class World;
class Renderer;
class GameObject;
class Component;
class BackdropCache;
class Camera;

class SceneRenderer {
  public:
    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into `renderer` (its output is the screen size). Returns the frame's counts.
    RenderStats render(World& world, SDL_Renderer* renderer);

    // The pixel format of cached pictures: best that of the screen, so that copying one
    // is a plain copy of memory.
    void setTargetFormat(Uint32 format) { targetFormat_ = format; }
    // Frees the cached pictures; call before the renderer goes (it frees them too).
    void releaseTextures();
    // Forgets what the cached pictures hold (the renderer lost its target textures).
    void invalidate() { backdropKey_.clear(); }
    // Whether the last frame copied the backdrop from its cache, and how often the
    // cache was drawn.
    bool backdropFromCache() const { return backdropCopied_; }
    uint64_t backdropDraws() const { return backdropDraws_; }

  private:
    struct Item {
        Renderer* renderer;
        int order;
        float z;
        size_t sequence;
        const BackdropCache* backdrop;
    };
    // Every renderer of the world's objects outside the canvases, active or not, in
    // scene order; walked again only when the world's structure changed, so that a
    // frame touches the renderers and their objects, not every component.
    struct Listed {
        Renderer* renderer;
        const GameObject* owner;
        const BackdropCache* backdrop;
    };
    // What a component is to the listing, by its exact type: a scene of thousands of
    // objects is walked again whenever its structure changes (as a level starts), and a
    // failed dynamic_cast per component is most of such a walk.
    enum class Kind : uint8_t { Other, Renderer, Canvas };
    Kind kindOf(const Component& c);
    void list(GameObject& o, const BackdropCache* backdrop);
    void collect(World& world);
    // The number of leading items drawn from the backdrop's cache (0: none), the
    // cache made up to date.
    size_t drawBackdrop(SDL_Renderer* renderer, GeometryBatch& batch, Camera& cam, Color clear);

    std::unordered_map<const std::type_info*, Kind> kinds_;
    std::vector<Item> items_;
    std::vector<Listed> listed_;
    const World* listedWorld_ = nullptr;
    uint64_t listedVersion_ = 0;
    std::vector<const BackdropCache*> listedBackdrops_;
    std::vector<uint64_t> key_, backdropKey_;
    SDL_Texture* backdrop_ = nullptr;
    SDL_Renderer* backdropOwner_ = nullptr;
    int backdropW_ = 0, backdropH_ = 0;
    Uint32 targetFormat_ = SDL_PIXELFORMAT_ARGB8888;
    bool backdropCopied_ = false;
    uint64_t backdropDraws_ = 0;
};

}  // namespace engine
