#include "ui/SafeAreaFitter.h"

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Brisko {

void SafeAreaFitter::onUpdate() {
    if (engine::Screen::safeTop() != top_ || engine::Screen::safeBottom() != bottom_ ||
        engine::Screen::height() != height_)
        fit();
}

void SafeAreaFitter::fit() {
    top_ = engine::Screen::safeTop();
    bottom_ = engine::Screen::safeBottom();
    height_ = engine::Screen::height();
    auto* rect = gameObject().getComponent<engine::RectTransform>();
    if (!rect) return;
    engine::Canvas* canvas = rect->canvas();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (scale <= 0) scale = 1.0f;
    const float top = static_cast<float>(top_) / scale;
    const float bottom = static_cast<float>(bottom_) / scale;
    rect->setAnchors({0, 0}, {1, 1});
    rect->setPivot({0.5f, 0.5f});
    rect->setSizeDelta({0, -(top + bottom)});
    rect->setAnchoredPosition({0, (bottom - top) * 0.5f});
}

}  // namespace Brisko
