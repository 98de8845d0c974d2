#pragma once
// BackdropCache: marks an object whose renderers (its own and its children's) make
// a still picture behind everything else, such as a playfield's backdrop. The scene
// renderer draws that picture once into a texture the size of the view and copies
// it, without blending, in place of clearing the screen; it draws it again only
// when the view's size, the camera or one of those renderers changes. Where the
// renderers are not the first thing drawn, or one of them cannot say what it draws,
// they are drawn every frame as usual.

#include <vector>

#include "engine/Component.h"

namespace engine {

class BackdropCache : public Component {
  public:
    BackdropCache() = default;
    BackdropCache(const BackdropCache& o) : Component(o) {}
    ~BackdropCache() override;

    void onEnable() override;
    void onDisable() override;

    // The enabled caches.
    static const std::vector<BackdropCache*>& all();
};

}  // namespace engine
