/*
 * Sizes an orthographic camera from the screen's safe area. Creation and every size change go
 * through fit, which passes the current screen values to OnSize.
 */
#include "gameplay/CameraAutoAdaption.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/Log.h"

namespace Brisko {

void CameraAutoAdaption::onAwake() {
    if (!cam) cam = engine::Ref<engine::Camera>(gameObject().getComponent<engine::Camera>());
    fit();
}

void CameraAutoAdaption::fit() {
    OnSize(engine::Screen::safeArea(), {static_cast<float>(engine::Screen::width()),
                                        static_cast<float>(engine::Screen::height())});
}

void CameraAutoAdaption::OnSize(engine::PixelRect rect, engine::Vec2 scSize) {
    engine::Camera* camera = cam.get();
    // The offset counts as visible height: y 100 with height 1900 gives 2000.
    const float h = rect.y + rect.height;
    const float w = rect.width;
    // An empty area would mean dividing by zero, so the previous fit stays.
    if (h <= 0 || w <= 0) return;
    orthographicSize = camera ? camera->orthographicSize : orthographicSize;
    aspectRatio = w / h;
    cameraWidth = aspectRatio * 2 * orthographicSize;
    cameraHeight = 2 * orthographicSize;
    devRatio = devWidth / devHeight;
    char line[160];
    std::snprintf(line, sizeof line,
                  "(x:%.2f, y:%.2f, width:%.2f, height:%.2f) : (%.1f, %.1f) : %g : %g", rect.x,
                  rect.y, rect.width, rect.height, scSize.x, scSize.y, h, w / h);
    Log::Test(std::string(line));
    // Orthographic size is half the view's height. An aspect of 0.45 needs 6.4 / 0.9 = 7.11 to fit
    // the width; at aspect 1 the height wins, 4.8 over 3.2.
    orthographicSize = std::max(devWidth / (aspectRatio * 2), devHeight / 2);
    if (camera) camera->orthographicSize = orthographicSize;
}

}  // namespace Brisko
