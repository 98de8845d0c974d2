/*
 * Compares the screen's insets and size with the last fitted values each update and lays the
 * rectangle out again when one differs.
 */
#include "ui/SafeAreaFitter.h"

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Brisko {

namespace {
int insetTop() {
    return engine::Screen::safeTop() + engine::Screen::coveredTop();
}
int insetBottom() {
    return engine::Screen::safeBottom() + engine::Screen::coveredBottom();
}
}  // namespace

void SafeAreaFitter::onUpdate() {
    if (insetTop() != top_ || insetBottom() != bottom_ || engine::Screen::height() != height_ ||
        engine::Screen::width() != width_)
        fit();
}

void SafeAreaFitter::fit() {
    // Recorded before the early return below, so an object without a rectangle does not retry
    // every frame.
    top_ = insetTop();
    bottom_ = insetBottom();
    height_ = engine::Screen::height();
    width_ = engine::Screen::width();
    auto* rect = gameObject().getComponent<engine::RectTransform>();
    if (!rect) return;
    engine::Canvas* canvas = rect->canvas();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (scale <= 0) scale = 1.0f;
    // Screen pixels become canvas units.
    const float top = static_cast<float>(top_) / scale;
    const float bottom = static_cast<float>(bottom_) / scale;
    rect->setAnchors({0, 0}, {1, 1});
    rect->setPivot({0.5f, 0.5f});
    rect->setSizeDelta({0, -(top + bottom)});
    // Shifts the centre by half the difference: insets of 50 and 20 give height -70 and offset
    // -15, which moves the top edge down 50 and the bottom edge up 20.
    rect->setAnchoredPosition({0, (bottom - top) * 0.5f});
}

}  // namespace Brisko
