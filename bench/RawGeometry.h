#pragma once
// The "bare library" side of the rendering benchmarks: the same triangles as a
// scene frame, handed to SDL in one SDL_RenderGeometry call.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Mesh.h"

namespace bench {

struct RawGeometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    // A textured square of half-size `half` around the world point `c`, corners from the
    // top-left on the screen, the order SDL's software renderer copies as a rectangle.
    void addSquare(const engine::Affine2& worldToWindow, engine::Vec2 c, float half,
                   SDL_Color color) {
        using engine::Vec2;
        const Vec2 q[4] = {c + Vec2{-half, half}, c + Vec2{half, half}, c + Vec2{half, -half},
                           c + Vec2{-half, -half}};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            Vec2 p = worldToWindow.apply(q[i]);
            vertices.push_back({{p.x, p.y}, color, {uv[i].x, uv[i].y}});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }

    // A mesh drawn by `object`, sampling the opaque centre of the texture.
    void addMesh(const engine::Affine2& worldToWindow, const engine::GameObject& object,
                 const engine::Mesh& mesh, SDL_Color color) {
        const int base = static_cast<int>(vertices.size());
        for (auto& p : mesh.vertices()) {
            engine::Vec2 w = worldToWindow.apply(object.transformPoint(p.xy()));
            vertices.push_back({{w.x, w.y}, color, {0.5f, 0.5f}});
        }
        for (int i : mesh.indices()) indices.push_back(base + i);
    }

    // One cleared frame with the single geometry call.
    void draw(SDL_Renderer* r, SDL_Texture* tex) const {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, tex, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        SDL_RenderFlush(r);
    }

    // Times one cleared frame with the single geometry call.
    void run(benchmark::State& state, SDL_Renderer* r, SDL_Texture* tex) const {
        for (auto _ : state) draw(r, tex);
        state.counters["triangles"] = static_cast<double>(indices.size() / 3);
    }
};

}  // namespace bench
