/*
 * Paints the part of the window that the view leaves free. Enabled surrounds enter a shared
 * registry and current() picks one; draw() takes its colours from there or from the fallback. It
 * then layers three things in one batch: opaque gradient bars, the glow over them, and the edge
 * lines on top, so the order of the calls matters.
 */
#include "engine/render/WindowSurround.h"

#include <algorithm>

#include "engine/render/GeometryBatch.h"

namespace engine {

namespace {

// Plain pointers without ownership; each surround must leave the list before it dies.
std::vector<WindowSurround*>& registry() {
    static std::vector<WindowSurround*> list;
    return list;
}

// Keeps the colour and drops only the alpha, so a blend towards it fades without shifting towards
// black.
Color transparent(Color c) {
    return {c.r, c.g, c.b, 0};
}

// A rectangle with one colour per corner: top-left, top-right, bottom-right, bottom-left.
void rect(GeometryBatch& batch, float x0, float y0, float x1, float y1, Color tl, Color tr,
          Color br, Color bl) {
    // Missing bars arrive here as empty rectangles, so callers needn't test for them.
    if (x1 <= x0 || y1 <= y0) return;
    // Indices are relative to the vertices already in the batch, so the base is read before adding
    // any.
    const int b = batch.base();
    batch.vertex({x0, y0}, GeometryBatch::toSdl(tl));
    batch.vertex({x1, y0}, GeometryBatch::toSdl(tr));
    batch.vertex({x1, y1}, GeometryBatch::toSdl(br));
    batch.vertex({x0, y1}, GeometryBatch::toSdl(bl));
    batch.triangle(b, b + 1, b + 2);
    batch.triangle(b, b + 2, b + 3);
}

}  // namespace

// The list is in order of enabling, so a surround that is disabled and enabled again goes behind
// the others.
WindowSurround* WindowSurround::current() {
    for (WindowSurround* s : registry())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

void WindowSurround::onEnable() {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

WindowSurround::~WindowSurround() {
    // The qualified call names this class's version, since virtual dispatch in a destructor can't
    // reach a derived one.
    WindowSurround::onDisable();
}

void WindowSurround::onDisable() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void WindowSurround::draw(SDL_Renderer* renderer, WindowRect view, int windowW, int windowH,
                          Color fallback) {
    if (!renderer || view.width <= 0 || view.height <= 0) return;
    // All four tests are needed: a view of full width may still leave bars above and below.
    if (view.x <= 0 && view.y <= 0 && view.width >= windowW && view.height >= windowH) return;
    const WindowSurround* s = current();
    const Color top = s ? s->topColor : fallback;
    const Color bottom = s ? s->bottomColor : fallback;
    const Color glow = s ? s->glowColor : transparent(fallback);
    const Color edge = s ? s->edgeColor : transparent(fallback);
    // Without a surround the width is 0, which skips the glow, and the edge lines are drawn with
    // alpha 0.
    const float glowPx = (s ? s->glowWidth : 0) * static_cast<float>(view.height);

    const float W = static_cast<float>(windowW), H = static_cast<float>(windowH);
    const float x0 = static_cast<float>(view.x), y0 = static_cast<float>(view.y);
    const float x1 = x0 + static_cast<float>(view.width), y1 = y0 + static_cast<float>(view.height);
    // The gradient runs over the whole window, so the bars on either side match.
    auto at = [&](float y) {
        const float t = H > 0 ? std::clamp(y / H, 0.0f, 1.0f) : 0;
        return Color{lerpf(top.r, bottom.r, t), lerpf(top.g, bottom.g, t),
                     lerpf(top.b, bottom.b, t), 1};
    };

    GeometryBatch batch(renderer);
    batch.use(nullptr);
    // SDL applies this mode to untextured drawing; without blending the alpha of glow and lines
    // would have no effect.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // The bars: left and right of the view, then above and below it.
    rect(batch, 0, 0, x0, H, at(0), at(0), at(H), at(H));
    rect(batch, x1, 0, W, H, at(0), at(0), at(H), at(H));
    // The side bars already have the full window height, so these span only the view's width and
    // don't overlap them.
    rect(batch, x0, 0, x1, y0, at(0), at(0), at(y0), at(y0));
    rect(batch, x0, y1, x1, H, at(y1), at(y1), at(H), at(H));
    // The glow fades out from the view's edges into the bars.
    const Color g0 = glow, g1 = transparent(glow);
    if (glowPx > 0) {
        // The glow never exceeds the bar: 0.05 of a view 800 high is 40 pixels, but a bar of 25
        // limits it to 25. Without a bar it is 0.
        const float gx = std::min(glowPx, x0), gy = std::min(glowPx, y0);
        rect(batch, x0 - gx, y0, x0, y1, g1, g0, g0, g1);
        rect(batch, x1, y0, x1 + gx, y1, g0, g1, g1, g0);
        rect(batch, x0, y0 - gy, x1, y0, g1, g1, g0, g0);
        rect(batch, x0, y1, x1, y1 + gy, g0, g0, g1, g1);
    }
    // A thin line frames the view on the sides that have a bar.
    const float line = std::max(1.0f, static_cast<float>(view.height) / 480.0f);
    if (x0 > 0) {
        rect(batch, x0 - line, y0, x0, y1, edge, edge, edge, edge);
        rect(batch, x1, y0, x1 + line, y1, edge, edge, edge, edge);
    }
    if (y0 > 0) {
        rect(batch, x0, y0 - line, x1, y0, edge, edge, edge, edge);
        rect(batch, x0, y1, x1, y1 + line, edge, edge, edge, edge);
    }
    batch.flush();
}

}  // namespace engine
