#pragma once
// Canvas: the root of a screen-space UI tree, drawn after the world. Layout is
// done in canvas units against a reference resolution (1080 x 1920) and scaled
// to the window. `matchWidthOrHeight` blends between fitting the width (0) and
// the height (1) like a scale-with-screen-size mode; the default 0 matches the
// width, which suits a portrait game: every phone shows the full designed width
// and taller screens gain room at the top and bottom.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;

    Canvas() = default;
    Canvas(const Canvas& o)
        : Component(o),
          referenceResolution(o.referenceResolution),
          matchWidthOrHeight(o.matchWidthOrHeight),
          sortingOrder(o.sortingOrder) {}

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    static float scaleFactorFor(Vec2 reference, float match, int screenWidth, int screenHeight);
    // The canvas's size in canvas units.
    Vec2 size() const;
    // The whole canvas as a placement (what top-level rectangles lay out in).
    RectTransform::Placement rootPlacement() const;
    Affine2 canvasToWindow() const;

    // Enabled canvases that are not inside another canvas, by ascending sortingOrder
    // (scene order among equals).
    static std::vector<Canvas*> rootCanvases();

    // Worlds tear down without callbacks, so the registry is also left here.
    ~Canvas() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
