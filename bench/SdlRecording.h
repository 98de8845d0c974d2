#pragma once
// The SDL calls of a frame, recorded as the game makes them and replayed alone: the
// drawing benchmark's pair. The program that includes this header is linked with
// --wrap for each function below (bench/CMakeLists.txt), so every call the engine
// makes to them comes here first; while a recording is on, the call is kept with
// its arguments (vertex and index arrays copied, textures and rectangles by value),
// and it always goes on to SDL. A replay makes the same calls on the same renderer
// and textures, in the same order, and nothing else.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace bench {

struct SdlCall {
    enum class Kind {
        Geometry,
        Copy,
        Clear,
        ClipRect,
        Viewport,
        DrawColor,
        DrawBlendMode,
        Target,
        TextureBlendMode,
        TextureColorMod,
        TextureAlphaMod,
        FillRect,
        Scale,
    };
    explicit SdlCall(Kind k) : kind(k) {}
    Kind kind;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::optional<SDL_Rect> rect, rect2;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool indexed = false;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    float sx = 1, sy = 1;
    double seconds = 0;  // what the call took in SDL as it was recorded
};

class SdlRecording {
  public:
    static SdlRecording*& active() {
        static SdlRecording* on = nullptr;
        return on;
    }
    void start() { calls.clear(), active() = this; }
    void stop() { active() = nullptr; }

    static void keep(SdlCall c) {
        if (SdlRecording* r = active()) r->calls.push_back(std::move(c));
    }
    // Runs `call` (the real SDL function) and, while a recording is on, notes what it
    // took on the call just kept.
    template <typename F>
    static int timed(F&& call) {
        SdlRecording* r = active();
        if (!r || r->calls.empty()) return call();
        const Uint64 t0 = SDL_GetPerformanceCounter();
        const int rc = call();
        r->calls.back().seconds = static_cast<double>(SDL_GetPerformanceCounter() - t0) /
                                  static_cast<double>(SDL_GetPerformanceFrequency());
        return rc;
    }
    size_t triangles() const {
        size_t n = 0;
        for (const SdlCall& c : calls)
            if (c.kind == SdlCall::Kind::Geometry)
                n += (c.indexed ? c.indices.size() : c.vertices.size()) / 3;
        return n;
    }
    size_t count(SdlCall::Kind kind) const {
        size_t n = 0;
        for (const SdlCall& c : calls) n += c.kind == kind;
        return n;
    }

    // Makes the recorded calls again; the number that SDL refused.
    int replay() const;

    std::vector<SdlCall> calls;
};

inline std::optional<SDL_Rect> rectOf(const SDL_Rect* r) {
    return r ? std::optional<SDL_Rect>(*r) : std::nullopt;
}
inline const SDL_Rect* ptrOf(const std::optional<SDL_Rect>& r) {
    return r ? &*r : nullptr;
}

}  // namespace bench

extern "C" {
int __real_SDL_RenderGeometry(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
int __real_SDL_RenderCopy(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*);
int __real_SDL_RenderClear(SDL_Renderer*);
int __real_SDL_RenderSetClipRect(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderSetViewport(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_SetRenderDrawColor(SDL_Renderer*, Uint8, Uint8, Uint8, Uint8);
int __real_SDL_SetRenderDrawBlendMode(SDL_Renderer*, SDL_BlendMode);
int __real_SDL_SetRenderTarget(SDL_Renderer*, SDL_Texture*);
int __real_SDL_SetTextureBlendMode(SDL_Texture*, SDL_BlendMode);
int __real_SDL_SetTextureColorMod(SDL_Texture*, Uint8, Uint8, Uint8);
int __real_SDL_SetTextureAlphaMod(SDL_Texture*, Uint8);
int __real_SDL_RenderFillRect(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderSetScale(SDL_Renderer*, float, float);

int __wrap_SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv,
                              const int* idx, int ni) {
    if (bench::SdlRecording::active()) {
        bench::SdlCall c(bench::SdlCall::Kind::Geometry);
        c.renderer = r;
        c.texture = t;
        if (v && nv > 0) c.vertices.assign(v, v + nv);
        c.indexed = idx != nullptr;
        if (idx && ni > 0) c.indices.assign(idx, idx + ni);
        bench::SdlRecording::keep(std::move(c));
    }
    return bench::SdlRecording::timed(
        [&] { return __real_SDL_RenderGeometry(r, t, v, nv, idx, ni); });
}
int __wrap_SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                          const SDL_Rect* dst) {
    bench::SdlCall c(bench::SdlCall::Kind::Copy);
    c.renderer = r, c.texture = t, c.rect = bench::rectOf(src), c.rect2 = bench::rectOf(dst);
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_RenderCopy(r, t, src, dst); });
}
int __wrap_SDL_RenderClear(SDL_Renderer* r) {
    bench::SdlCall c(bench::SdlCall::Kind::Clear);
    c.renderer = r;
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_RenderClear(r); });
}
int __wrap_SDL_RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
    bench::SdlCall c(bench::SdlCall::Kind::ClipRect);
    c.renderer = r, c.rect = bench::rectOf(rect);
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_RenderSetClipRect(r, rect); });
}
int __wrap_SDL_RenderSetViewport(SDL_Renderer* r, const SDL_Rect* rect) {
    bench::SdlCall c(bench::SdlCall::Kind::Viewport);
    c.renderer = r, c.rect = bench::rectOf(rect);
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_RenderSetViewport(r, rect); });
}
int __wrap_SDL_SetRenderDrawColor(SDL_Renderer* r, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 ca) {
    bench::SdlCall c(bench::SdlCall::Kind::DrawColor);
    c.renderer = r, c.r = cr, c.g = cg, c.b = cb, c.a = ca;
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed(
        [&] { return __real_SDL_SetRenderDrawColor(r, cr, cg, cb, ca); });
}
int __wrap_SDL_SetRenderDrawBlendMode(SDL_Renderer* r, SDL_BlendMode m) {
    bench::SdlCall c(bench::SdlCall::Kind::DrawBlendMode);
    c.renderer = r, c.blend = m;
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_SetRenderDrawBlendMode(r, m); });
}
int __wrap_SDL_SetRenderTarget(SDL_Renderer* r, SDL_Texture* t) {
    bench::SdlCall c(bench::SdlCall::Kind::Target);
    c.renderer = r, c.texture = t;
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_SetRenderTarget(r, t); });
}
int __wrap_SDL_SetTextureBlendMode(SDL_Texture* t, SDL_BlendMode m) {
    bench::SdlCall c(bench::SdlCall::Kind::TextureBlendMode);
    c.texture = t, c.blend = m;
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_SetTextureBlendMode(t, m); });
}
int __wrap_SDL_SetTextureColorMod(SDL_Texture* t, Uint8 cr, Uint8 cg, Uint8 cb) {
    bench::SdlCall c(bench::SdlCall::Kind::TextureColorMod);
    c.texture = t, c.r = cr, c.g = cg, c.b = cb;
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_SetTextureColorMod(t, cr, cg, cb); });
}
int __wrap_SDL_SetTextureAlphaMod(SDL_Texture* t, Uint8 ca) {
    bench::SdlCall c(bench::SdlCall::Kind::TextureAlphaMod);
    c.texture = t, c.a = ca;
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_SetTextureAlphaMod(t, ca); });
}
int __wrap_SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
    bench::SdlCall c(bench::SdlCall::Kind::FillRect);
    c.renderer = r, c.rect = bench::rectOf(rect);
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_RenderFillRect(r, rect); });
}
int __wrap_SDL_RenderSetScale(SDL_Renderer* r, float sx, float sy) {
    bench::SdlCall c(bench::SdlCall::Kind::Scale);
    c.renderer = r, c.sx = sx, c.sy = sy;
    bench::SdlRecording::keep(std::move(c));
    return bench::SdlRecording::timed([&] { return __real_SDL_RenderSetScale(r, sx, sy); });
}
}

namespace bench {

inline int SdlRecording::replay() const {
    int refused = 0;
    for (const SdlCall& c : calls) {
        int rc = 0;
        switch (c.kind) {
            case SdlCall::Kind::Geometry:
                rc = __real_SDL_RenderGeometry(
                    c.renderer, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                    c.indexed ? c.indices.data() : nullptr, static_cast<int>(c.indices.size()));
                break;
            case SdlCall::Kind::Copy:
                rc = __real_SDL_RenderCopy(c.renderer, c.texture, ptrOf(c.rect), ptrOf(c.rect2));
                break;
            case SdlCall::Kind::Clear:
                rc = __real_SDL_RenderClear(c.renderer);
                break;
            case SdlCall::Kind::ClipRect:
                rc = __real_SDL_RenderSetClipRect(c.renderer, ptrOf(c.rect));
                break;
            case SdlCall::Kind::Viewport:
                rc = __real_SDL_RenderSetViewport(c.renderer, ptrOf(c.rect));
                break;
            case SdlCall::Kind::DrawColor:
                rc = __real_SDL_SetRenderDrawColor(c.renderer, c.r, c.g, c.b, c.a);
                break;
            case SdlCall::Kind::DrawBlendMode:
                rc = __real_SDL_SetRenderDrawBlendMode(c.renderer, c.blend);
                break;
            case SdlCall::Kind::Target:
                rc = __real_SDL_SetRenderTarget(c.renderer, c.texture);
                break;
            case SdlCall::Kind::TextureBlendMode:
                rc = __real_SDL_SetTextureBlendMode(c.texture, c.blend);
                break;
            case SdlCall::Kind::TextureColorMod:
                rc = __real_SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
                break;
            case SdlCall::Kind::TextureAlphaMod:
                rc = __real_SDL_SetTextureAlphaMod(c.texture, c.a);
                break;
            case SdlCall::Kind::FillRect:
                rc = __real_SDL_RenderFillRect(c.renderer, ptrOf(c.rect));
                break;
            case SdlCall::Kind::Scale:
                rc = __real_SDL_RenderSetScale(c.renderer, c.sx, c.sy);
                break;
        }
        refused += rc != 0;
    }
    return refused;
}

}  // namespace bench
