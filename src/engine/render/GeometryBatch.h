#pragma once
// GeometryBatch: collects triangles in window pixels and draws consecutive runs
// that use the same texture with one SDL_RenderGeometry call. Colors are baked
// into the vertices on the CPU, so renderers with different materials still
// share a call as long as their texture is the same.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct RenderStats {
    int geometryCalls = 0;
    int triangles = 0;
    int renderers = 0;        // renderers that emitted geometry
    int screenRenderers = 0;  // of them, those of the screens (canvases)
};

class GeometryBatch {
  public:
    explicit GeometryBatch(SDL_Renderer* renderer = nullptr) : renderer_(renderer) {}
    void setRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    SDL_Renderer* renderer() const { return renderer_; }

    // Starts a run with `texture` (nullptr: untextured), flushing a different one.
    void use(SDL_Texture* texture);
    // Starts a run of untextured translucent triangles of their own: a run is drawn
    // blended as a whole once one of its triangles is translucent, and the opaque ones
    // of an untextured run are much cheaper drawn unblended.
    void useBlendedFlat();
    // Index of the next vertex, for the caller's indices.
    int base() const { return static_cast<int>(vertices_.size()); }
    void vertex(Vec2 pixel, SDL_Color color, Vec2 uv = {}) {
        vertices_.push_back({{pixel.x, pixel.y}, color, {uv.x, uv.y}});
        translucent_ |= color.a != 255;
    }
    void index(int i) { indices_.push_back(i); }
    void triangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    // A quad from four corners in order (0-1-2-3 around), with uvs. An upright one is
    // cut to the view first (see setView).
    void quad(const Vec2 corners[4], SDL_Color color, const Vec2 uvs[4]);
    // The size of the view in pixels, to which upright quads are cut: SDL's software
    // renderer copies a rectangle that reaches past the view through a scaled copy of
    // all of it (a wall thirty units tall is drawn whole for its visible strip).
    // 0 x 0: nothing is cut.
    void setView(int width, int height) {
        viewW_ = static_cast<float>(width);
        viewH_ = static_cast<float>(height);
    }
    void reserve(size_t vertices, size_t indices);
    void flush();

    const RenderStats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }
    void countRenderer() { ++stats_.renderers; }

    static SDL_Color toSdl(Color c);

  private:
    // Cuts an upright quad (corners from the top-left, with uvs) to the view; false when
    // nothing of it is in view.
    bool cutToView(Vec2 p[4], Vec2 t[4]) const;

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    bool translucent_ = false;  // a vertex of the run is not opaque
    bool blendedFlat_ = false;  // the run is one of useBlendedFlat()
    float viewW_ = 0, viewH_ = 0;
    RenderStats stats_;
};

}  // namespace engine
