#pragma once
// Canvas: the root of a screen-space UI tree, drawn after the world. Layout is
// done in canvas units against a reference resolution (1080 x 1920) and scaled
// to the screen. In the MatchWidthOrHeight mode `matchWidthOrHeight` blends
// between fitting the width (0) and the height (1); the default 0 matches the
// width: every phone shows the full designed width and taller screens gain room
// at the top and bottom. The Expand mode fits the whole reference inside the
// screen, so the canvas is never narrower nor shorter than the reference: a layout
// made for the reference holds on every shape, and the longer side gains room.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;

    Canvas() = default;
    Canvas(const Canvas& o)
        : Component(o),
          referenceResolution(o.referenceResolution),
          screenMatchMode(o.screenMatchMode),
          matchWidthOrHeight(o.matchWidthOrHeight),
          sortingOrder(o.sortingOrder) {}

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    static float scaleFactorFor(Vec2 reference, float match, int screenWidth, int screenHeight);
    static float scaleFactorFor(Vec2 reference, ScreenMatchMode mode, float match, int screenWidth,
                                int screenHeight);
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
