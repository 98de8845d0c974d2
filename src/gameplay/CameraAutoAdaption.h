#pragma once
// CameraAutoAdaption: fits the orthographic game camera so that the visible
// world is always the design width wide across the screen's safe area, and
// never less than the design height tall (a short screen with a notch would
// otherwise lose the launcher below its bottom edge). Fits again whenever the
// screen changes size.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Platform.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}

namespace Brisko {

class CameraAutoAdaption : public engine::Component {
  public:
    engine::Ref<engine::Camera> cam;
    float devHeight = 9.6f;
    float devWidth = 6.4f;
    float devRatio = 0;
    engine::Vec2 sc{0, 0};
    engine::PixelRect safe{};
    float orthographicSize = 0;
    float aspectRatio = 0;
    float cameraWidth = 0;
    float cameraHeight = 0;

    CameraAutoAdaption() = default;
    CameraAutoAdaption(const CameraAutoAdaption& o)
        : Component(o), cam(o.cam), devHeight(o.devHeight), devWidth(o.devWidth) {}

    // `rect`: the safe area in pixels; `scSize`: the screen size in pixels.
    void OnSize(engine::PixelRect rect, engine::Vec2 scSize);

    // Fitted when created, so that objects placed after it in the scene (the walls)
    // already see the fitted view.
    void onAwake() override;
    void onRectSizeChanged() override { fit(); }

  private:
    void fit();
};

}  // namespace Brisko
