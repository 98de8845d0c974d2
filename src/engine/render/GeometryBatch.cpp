#include "engine/render/GeometryBatch.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

void GeometryBatch::use(SDL_Texture* texture) {
    if (texture == texture_) return;
    flush();
    texture_ = texture;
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
        for (int i : at) vertex(c[i], color, uvs[i]);
    } else {
        for (int i = 0; i < 4; ++i) vertex(c[i], color, uvs[i]);
    }
    triangle(b, b + 1, b + 2);
    triangle(b, b + 2, b + 3);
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
