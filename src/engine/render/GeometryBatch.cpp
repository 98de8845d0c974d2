#include "engine/render/GeometryBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

void GeometryBatch::use(SDL_Texture* texture) {
    if (texture == texture_ && !blendedFlat_) return;
    flush();
    texture_ = texture;
    blendedFlat_ = false;
}

void GeometryBatch::useBlendedFlat() {
    if (!texture_ && blendedFlat_) return;
    flush();
    texture_ = nullptr;
    blendedFlat_ = true;
}

void GeometryBatch::quad(const Vec2 corners[4], SDL_Color color, const Vec2 uvs[4]) {
    int b = base();
    // An upright rectangle goes top-left, top-right, bottom-right, bottom-left, split
    // along the diagonal from the top-left: SDL's software renderer copies such a
    // pair of triangles as one rectangle (a plain blit), where any other order is
    // drawn as triangles or through its flipping copy, several times slower.
    const Vec2* c = corners;
    const bool upright =
        (c[0].x == c[3].x && c[1].x == c[2].x && c[0].y == c[1].y && c[2].y == c[3].y) ||
        (c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y);
    if (upright) {
        const float x0 = std::min({c[0].x, c[1].x, c[2].x}),
                    y0 = std::min({c[0].y, c[1].y, c[2].y});
        int at[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
        for (int i = 0; i < 4; ++i) {
            const bool left = c[i].x == x0, top = c[i].y == y0;
            at[top ? (left ? 0 : 1) : (left ? 3 : 2)] = i;
        }
        Vec2 p[4], t[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = c[at[i]];
            t[i] = uvs[at[i]];
        }
        if (viewW_ > 0 && viewH_ > 0 && !cutToView(p, t)) return;
        // On whole pixels: a rectangle copy rounds each rectangle's edges on its own, so
        // two quads sharing a fractional edge (the slices of a rounded image) would leave
        // a one-pixel seam between them. Rounding the edges picks the pixels whose
        // centres lie inside, as drawing the two triangles would.
        for (Vec2& q : p) q = {std::round(q.x), std::round(q.y)};
        if (p[0].x == p[2].x || p[0].y == p[2].y) return;
        for (int i = 0; i < 4; ++i) vertex(p[i], color, t[i]);
    } else {
        for (int i = 0; i < 4; ++i) vertex(c[i], color, uvs[i]);
    }
    triangle(b, b + 1, b + 2);
    triangle(b, b + 2, b + 3);
}

bool GeometryBatch::cutToView(Vec2 p[4], Vec2 t[4]) const {
    // p: top-left, top-right, bottom-right, bottom-left.
    const float left = p[0].x, top = p[0].y, right = p[2].x, bottom = p[2].y;
    if (right <= 0 || bottom <= 0 || left >= viewW_ || top >= viewH_) return false;
    const float cl = std::max(left, 0.0f), ct = std::max(top, 0.0f), cr = std::min(right, viewW_),
                cb = std::min(bottom, viewH_);
    if ((cl == left && ct == top && cr == right && cb == bottom) || right <= left || bottom <= top)
        return true;
    // The uvs run linearly across the quad: cut them where the view cuts it.
    auto uvAt = [&](float fx, float fy) {
        const Vec2 a = t[0] + (t[1] - t[0]) * fx, b = t[3] + (t[2] - t[3]) * fx;
        return a + (b - a) * fy;
    };
    const float fl = (cl - left) / (right - left), fr = (cr - left) / (right - left),
                ft = (ct - top) / (bottom - top), fb = (cb - top) / (bottom - top);
    const Vec2 cut[4] = {uvAt(fl, ft), uvAt(fr, ft), uvAt(fr, fb), uvAt(fl, fb)};
    p[0] = {cl, ct};
    p[1] = {cr, ct};
    p[2] = {cr, cb};
    p[3] = {cl, cb};
    for (int i = 0; i < 4; ++i) t[i] = cut[i];
    return true;
}

namespace {
// Room for `more` items, growing geometrically: reserving exactly what one mesh needs
// would copy the whole batch once per mesh.
template <typename T>
void makeRoom(std::vector<T>& v, size_t more) {
    size_t need = v.size() + more;
    if (need > v.capacity()) v.reserve(std::max(need, v.capacity() * 2));
}
}  // namespace

void GeometryBatch::reserve(size_t vertices, size_t indices) {
    makeRoom(vertices_, vertices);
    makeRoom(indices_, indices);
}

void GeometryBatch::flush() {
    if (indices_.empty() || !renderer_) {
        vertices_.clear();
        indices_.clear();
        translucent_ = false;
        return;
    }
    // Opaque flat triangles replace what is under them whether blended or not; unblended,
    // SDL's software renderer fills them in place instead of through a blended copy.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    const bool replace = !texture_ && !translucent_ &&
                         SDL_GetRenderDrawBlendMode(renderer_, &blend) == 0 &&
                         blend == SDL_BLENDMODE_BLEND;
    if (replace) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (SDL_RenderGeometry(renderer_, texture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size())) != 0) {
        static bool reported = false;
        if (!reported) EngineLog::error(std::string("drawing geometry failed: ") + SDL_GetError());
        reported = true;
    }
    if (replace) SDL_SetRenderDrawBlendMode(renderer_, blend);
    translucent_ = false;
    ++stats_.geometryCalls;
    stats_.triangles += static_cast<int>(indices_.size() / 3);
    vertices_.clear();
    indices_.clear();
}

SDL_Color GeometryBatch::toSdl(Color c) {
    auto u = [](float v) { return static_cast<Uint8>(clampf(v, 0, 1) * 255.0f + 0.5f); };
    return {u(c.r), u(c.g), u(c.b), u(c.a)};
}

}  // namespace engine
