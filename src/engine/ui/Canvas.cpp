/*
 * Converts between canvas units and window pixels and tracks the enabled canvases. One scale,
 * computed from the screen and the reference resolution, drives the rest: size() divides the
 * screen by it and canvasToWindow() multiplies by it, so the canvas exactly covers the screen.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Platform.h"

namespace engine {

namespace {
std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

float Canvas::scaleFactorFor(Vec2 reference, float match, int screenWidth, int screenHeight) {
    // Also keeps the logarithms and later divisions by the scale away from zero.
    if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    // Blending in log space makes match 0.5 the geometric mean of both fits, so
    // doubling one side and halving the other leaves the scale unchanged.
    float lw = std::log2(static_cast<float>(screenWidth) / reference.x);
    // A reference of 800 x 600 on a 1600 x 600 screen gives logs 1 and 0; match 0.5 yields 2^0.5,
    // about 1.41.
    float lh = std::log2(static_cast<float>(screenHeight) / reference.y);
    return std::exp2(lerpf(lw, lh, clampf(match, 0, 1)));
}

float Canvas::scaleFactorFor(Vec2 reference, ScreenMatchMode mode, float match, int screenWidth,
                             int screenHeight) {
    // The smaller ratio keeps the whole reference area visible: ratios 2 and 1 give 1. Sizes of
    // zero or less fall through to the overload that returns 1.
    if (mode == ScreenMatchMode::Expand && reference.x > 0 && reference.y > 0 && screenWidth > 0 &&
        screenHeight > 0)
        return std::min(static_cast<float>(screenWidth) / reference.x,
                        static_cast<float>(screenHeight) / reference.y);
    return scaleFactorFor(reference, match, screenWidth, screenHeight);
}

float Canvas::scaleFactor() const {
    return scaleFactorFor(referenceResolution, screenMatchMode, matchWidthOrHeight, Screen::width(),
                          Screen::height());
}

Vec2 Canvas::size() const {
    float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

RectTransform::Placement Canvas::rootPlacement() const {
    Vec2 sz = size();
    return {{0, 0, sz.x, sz.y}, Affine2{}};
}

Affine2 Canvas::canvasToWindow() const {
    float s = scaleFactor();
    // Canvas y runs up and window y down, so canvas y = 0 maps to the bottom edge and size().y to
    // 0.
    return {s, 0, 0, 0, -s, static_cast<float>(Screen::height())};
}

std::vector<Canvas*> Canvas::rootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : registry()) {
        const GameObject* p = c->gameObject().parent();
        // The search starts at the parent, so a canvas doesn't count as its own ancestor.
        if (p && p->getComponentInParent<Canvas>()) continue;
        out.push_back(c);
    }
    // Stable, so canvases of equal sortingOrder keep the order in which they were enabled.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::onEnable() {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

Canvas::~Canvas() {
    // Removes the pointer even if no disable callback ran; a second removal does nothing.
    Canvas::onDisable();
}

void Canvas::onDisable() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
