#pragma once
// SceneRenderer: draws one frame of a world: the world renderers of every
// camera, back to front (sorting order, then farther z, then scene order),
// then the screen-space canvases in their hierarchy order, all through one
// geometry batch.

#include <SDL.h>

#include <vector>

#include "engine/render/GeometryBatch.h"

namespace engine {

class World;
class Renderer;
class GameObject;

class SceneRenderer {
  public:
    // Draws into `renderer` (its output is the screen size). Returns the frame's counts.
    RenderStats render(World& world, SDL_Renderer* renderer);

  private:
    struct Item {
        Renderer* renderer;
        int order;
        float z;
        size_t sequence;
    };
    void collect(GameObject& o);
    std::vector<Item> items_;
};

}  // namespace engine
