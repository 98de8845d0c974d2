#pragma once
// EdgeFringe: soft outer edges for a set of mesh pieces. Each edge is two corners
// of one piece's mesh and the side it faces out to; while that piece is shown, a
// quad one pixel wide runs along the edge outside it, from the piece's color to
// transparent, so sloped edges no longer show as stairs of pixels. Edges that run
// along a pixel row or column are left alone (they have no stairs). The edges are
// listed once, when the pieces are built; the fringe follows the pieces' colors,
// placement and visibility every frame. One fringe serves a whole picture, drawn
// before (under) its pieces in one run, so that it adds one geometry call and
// softens edges only where nothing else is drawn over them.

#include <vector>

#include "engine/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {

class EdgeFringe : public Renderer {
  public:
    struct Edge {
        Ref<MeshRenderer> piece;
        int from = 0, to = 0;          // corners of the piece's mesh
        int inside = 0;                // a corner on the inner side of the edge
        const void* source = nullptr;  // who listed it
    };

    EdgeFringe() = default;
    EdgeFringe(const EdgeFringe& o) : Renderer(o), edges_(o.edges_) {}

    void add(MeshRenderer& piece, int from, int to, int inside, const void* source = nullptr);
    // Forgets the edges `source` listed.
    void clear(const void* source);
    size_t edgeCount() const { return edges_.size(); }

    Bounds bounds() const override;
    void draw(RenderContext& ctx) override;

  private:
    std::vector<Edge> edges_;
};

}  // namespace engine
