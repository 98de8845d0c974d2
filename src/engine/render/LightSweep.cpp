/*
 * Works out where a tilted band of light stands at a given time and adds it to a batch as additive
 * triangles. bandAt() turns the material and the time into a centre, half width and slope; draw()
 * gives each corner of the outline a position along the sweep axis, clips the outline to each half
 * of the band and sets the vertex alphas by distance from the centre. Only the white texture
 * outlives a call, so equal inputs give an equal band.
 */
#include "engine/render/LightSweep.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

namespace {

struct Point {
    Vec2 at;
    float s;  // position along the sweep axis
};

// The part of a convex polygon on one side of s = bound (s is linear in position).
std::vector<Point> clip(const std::vector<Point>& poly, float bound, bool above) {
    std::vector<Point> out;
    auto inside = [&](const Point& p) { return above ? p.s >= bound : p.s <= bound; };
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        if (inside(a)) out.push_back(a);
        // The sides differ only if the two s values do, so the divisor is not zero. From s = 2 to
        // s = 6 with bound 3, t is 0.25.
        if (inside(a) != inside(b)) {
            float t = (bound - a.s) / (b.s - a.s);
            out.push_back(
                {{a.at.x + (b.at.x - a.at.x) * t, a.at.y + (b.at.y - a.at.y) * t}, bound});
        }
    }
    return out;
}

}  // namespace

std::optional<LightSweep::Band> LightSweep::bandAt(const Material& m, const Area& r, float time) {
    const float duration = m.hasFloat("_LightDuration") ? m.getFloat("_LightDuration") : 1.0f;
    const float interval = m.hasFloat("_LightInterval") ? m.getFloat("_LightInterval") : 3.0f;
    // Written as a negated comparison so that a NaN duration is refused too.
    if (!(duration > 0) || r.width <= 0 || r.height <= 0) return std::nullopt;
    // The period is at least the duration, so a crossing is not cut short. With duration 1 and
    // interval 3, time 7.5 gives t = 1.5, which lies between crossings.
    const float period = std::max(interval, duration);
    const float t = std::fmod(std::max(time, 0.0f), period);
    if (t >= duration) return std::nullopt;

    const float scale = m.hasFloat("_LightScale") ? m.getFloat("_LightScale") : 1.0f;
    const float power = m.hasFloat("_LightPower") ? m.getFloat("_LightPower") : 1.0f;
    const float halfWidth = std::max(scale, 0.0f) * kBaseWidth * r.width * 0.5f;
    if (halfWidth <= 0 || power <= 0) return std::nullopt;
    // An almost flat band would never cross; the tilt stays between 5 and 175 degrees.
    const float angle =
        clampf(m.hasFloat("_LightAngle") ? m.getFloat("_LightAngle") : 45.0f, 5, 175);
    // The cotangent: 90 degrees gives 0, an upright band, and 45 gives 1, one unit sideways per
    // unit of height.
    const float slope = std::cos(angle * kDeg2Rad) / std::sin(angle * kDeg2Rad);

    // From fully left of the rectangle to fully right of it, tilt included.
    const float reach = halfWidth + std::fabs(slope) * r.height * 0.5f;
    // For a rectangle 100 wide and 50 high at x = 0, with scale 1 and 45 degrees, reach is 10 + 25
    // = 35: the centre runs from -35 to 135, before the offset.
    const float from = r.x - reach, to = r.x + r.width + reach;
    const float offset = m.getFloat("_LightOffSetX") * r.width;
    Color light = m.hasColor("_LightColor") ? m.getColor("_LightColor") : Color::white();
    light.a = clampf(light.a * power, 0, 1);
    return Band{from + (to - from) * (t / duration) + offset, halfWidth, slope, light};
}

void LightSweep::draw(GeometryBatch& batch, const Affine2& toWindow, const Area& r,
                      const Material& material, float alpha, float time) {
    auto band = bandAt(material, r, time);
    if (!band || alpha <= 0) return;
    SDL_Texture* white = additiveWhite();
    if (!white) return;

    const float midY = r.y + r.height * 0.5f;
    // Slides a point along the band's tilt to mid height and takes its x there, so points on one
    // slanted line share one s. With slope 1 and midY 25, (60, 45) gives 40.
    auto along = [&](Vec2 p) { return p.x - (p.y - midY) * band->slope; };
    std::vector<Point> rect;
    // At most half the shorter side, so the corners cannot overlap. At exactly half, neighbouring
    // chord ends meet and add() drops the repeat: 100 x 50 with radius 25 leaves six points.
    const float radius = std::min({r.cornerRadius, r.width * 0.5f, r.height * 0.5f});
    const float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    auto add = [&](Vec2 p) {
        if (rect.empty() || rect.back().at.x != p.x || rect.back().at.y != p.y)
            rect.push_back({p, along(p)});
    };
    if (radius > 0) {
        for (Vec2 p : {Vec2{x0 + radius, y0}, Vec2{x1 - radius, y0}, Vec2{x1, y0 + radius},
                       Vec2{x1, y1 - radius}, Vec2{x1 - radius, y1}, Vec2{x0 + radius, y1},
                       Vec2{x0, y1 - radius}, Vec2{x0, y0 + radius}})
            add(p);
        if (rect.size() > 1 && rect.front().at.x == rect.back().at.x &&
            rect.front().at.y == rect.back().at.y)
            rect.pop_back();
    } else {
        for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) add(p);
    }

    // Must come before base() is read: changing the texture flushes the batch, and vertex numbers
    // start again from 0.
    batch.use(white);
    batch.countRenderer();
    const float peak = band->light.a * clampf(alpha, 0, 1);
    const Vec2 uv{0.5f, 0.5f};
    // Two halves, each fading linearly from the edge to the centre, so the
    // per-vertex strengths are exact on every clipped corner.
    for (int side = -1; side <= 1; side += 2) {
        float edge = band->center + static_cast<float>(side) * band->halfWidth;
        float lo = std::min(edge, band->center), hi = std::max(edge, band->center);
        auto piece = clip(clip(rect, lo, true), hi, false);
        // This half of the band does not overlap the rectangle, as happens at the start and end of
        // a crossing.
        if (piece.size() < 3) continue;
        int base = batch.base();
        for (const Point& p : piece) {
            // 1 at the centre and 0 at the band's edge: with centre 50 and half width 10, s = 55
            // gives 0.5.
            float k = 1.0f - std::fabs(p.s - band->center) / band->halfWidth;
            Color c = band->light;
            c.a = peak * clampf(k, 0, 1);
            batch.vertex(toWindow.apply(p.at), GeometryBatch::toSdl(c), uv);
        }
        // A fan from the first corner is enough, because clipping a convex outline leaves it
        // convex.
        for (size_t i = 1; i + 1 < piece.size(); ++i)
            batch.triangle(base, base + static_cast<int>(i), base + static_cast<int>(i) + 1);
    }
}

SDL_Texture* LightSweep::additiveWhite() {
    // A texture of its own: its blend mode must not leak into other drawing.
    static std::shared_ptr<Texture> white = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
        // The initializer runs once, so a failure here leaves the pointer empty for good and
        // draw() adds nothing.
        if (!s) return std::shared_ptr<Texture>();
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        return std::make_shared<Texture>(s);
    }();
    SDL_Texture* handle = white ? white->handle() : nullptr;
    if (handle) SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_ADD);
    return handle;
}

}  // namespace engine
