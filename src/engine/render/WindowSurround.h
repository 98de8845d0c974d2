#pragma once
// WindowSurround: the look of the window around the view (Screen) when the window
// is not of the view's shape: the bars beside a pillarboxed view or above and
// below a letterboxed one. The bars are filled with a vertical gradient from
// `topColor` to `bottomColor`; next to the view a soft `glowColor` fades out over
// `glowWidth` (a share of the view's height), and a thin `edgeColor` line frames
// the view. The first enabled surround in the scene is used; without one the bars
// take the clearing camera's background colour.

#include <SDL.h>

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Platform.h"

namespace engine {

class WindowSurround : public Component {
  public:
    Color topColor{0.09f, 0.11f, 0.21f, 1};
    Color bottomColor{0.04f, 0.05f, 0.10f, 1};
    Color glowColor{0.45f, 0.85f, 1.0f, 0.10f};
    Color edgeColor{0.45f, 0.85f, 1.0f, 0.35f};
    float glowWidth = 0.05f;

    WindowSurround() = default;
    WindowSurround(const WindowSurround& o)
        : Component(o),
          topColor(o.topColor),
          bottomColor(o.bottomColor),
          glowColor(o.glowColor),
          edgeColor(o.edgeColor),
          glowWidth(o.glowWidth) {}

    static WindowSurround* current();

    // Draws the bars of a window of `windowW` x `windowH` pixels around `view`, over
    // the whole target (the caller resets the viewport). `fallback` fills them when
    // the scene has no surround. Nothing is drawn when the view fills the window.
    static void draw(SDL_Renderer* renderer, WindowRect view, int windowW, int windowH,
                     Color fallback);

    // Worlds tear down without callbacks, so the registry is also left here.
    ~WindowSurround() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
