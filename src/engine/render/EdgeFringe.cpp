/*
 * Draws for each listed edge a thin quad that fades from the piece's color to transparent one
 * pixel further out. add() records edges as corner indices and clear() drops those of one source;
 * draw() looks up each piece's corners and color anew every frame, so no geometry is kept between
 * frames.
 */
#include "engine/render/EdgeFringe.h"

#include <cmath>

#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture.h"

namespace engine {

void EdgeFringe::add(MeshRenderer& piece, int from, int to, int inside, const void* source) {
    edges_.push_back({Ref<MeshRenderer>(&piece), from, to, inside, source});
}

void EdgeFringe::clear(const void* source) {
    std::erase_if(edges_, [source](const Edge& e) { return e.source == source; });
}

Bounds EdgeFringe::bounds() const {
    Bounds b;
    for (const Edge& e : edges_)
        if (MeshRenderer* p = e.piece.get()) {
            Bounds pb = p->bounds();
            if (pb.valid) {
                b.encapsulate(pb.min);
                b.encapsulate(pb.max);
            }
        }
    return b;
}

void EdgeFringe::draw(RenderContext& ctx) {
    // Drawn as textured quads sampling an opaque texel: SDL's software renderer takes
    // those faster than flat ones with a blend per triangle.
    static const auto white = SpriteLibrary::builtin("square");
    SDL_Texture* tex = white ? white->texture()->handle() : nullptr;
    if (!tex) return;
    const Vec2 uv{0.5f, 0.5f};
    bool any = false;
    for (const Edge& e : edges_) {
        MeshRenderer* p = e.piece.get();
        if (!p || !p->isActiveAndEnabled()) continue;
        const std::vector<Vec2>* corners = p->worldCorners();
        SDL_Color color{};
        if (!corners || !p->shadedColor(color) || color.a == 0) continue;
        const auto n = static_cast<int>(corners->size());
        // The indices date from add(), so they are checked against the corners the mesh has now.
        if (e.from >= n || e.to >= n || e.inside >= n) continue;
        const Vec2 a = ctx.worldToWindow.apply((*corners)[static_cast<size_t>(e.from)]);
        const Vec2 b = ctx.worldToWindow.apply((*corners)[static_cast<size_t>(e.to)]);
        const Vec2 in = ctx.worldToWindow.apply((*corners)[static_cast<size_t>(e.inside)]);
        const Vec2 d = b - a;
        // Measured in window pixels, so zooming can change which edges qualify. Passing also means
        // len below is above zero.
        if (std::fabs(d.x) < 0.5f || std::fabs(d.y) < 0.5f) continue;  // no stairs
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // The normal's side depends on the order of the corners, so it is flipped when it points
        // towards the inner corner. With a (0, 0), b (3, 4) and the inner corner at (0, 5), out
        // starts as (-0.8, 0.6), the dot product is 3, and it becomes (0.8, -0.6).
        Vec2 out{-d.y / len, d.x / len};
        const Vec2 toInside = in - a;
        if (out.x * toInside.x + out.y * toInside.y > 0) out = out * -1.0f;
        // Left until an edge is really drawn, so a fringe with nothing to show neither breaks
        // another renderer's run nor is counted.
        if (!any) {
            ctx.batch.use(tex);
            ctx.batch.countRenderer();
            any = true;
        }
        SDL_Color clear = color;
        clear.a = 0;
        const int base = ctx.batch.base();
        ctx.batch.reserve(4, 6);
        ctx.batch.vertex(a, color, uv);
        ctx.batch.vertex(b, color, uv);
        ctx.batch.vertex(b + out, clear, uv);
        ctx.batch.vertex(a + out, clear, uv);
        ctx.batch.triangle(base, base + 1, base + 2);
        ctx.batch.triangle(base, base + 2, base + 3);
    }
}

}  // namespace engine
