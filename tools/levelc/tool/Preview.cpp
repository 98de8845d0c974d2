#include "Preview.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace levelc {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

SurfacePtr newSurface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) throw LevelError(std::string("cannot create a surface: ") + SDL_GetError());
    return s;
}

// Encodes into memory: the caller decides where, and how safely, it is written.
std::vector<unsigned char> encodePng(SDL_Surface* s) {
    std::vector<unsigned char> out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) throw LevelError(std::string("cannot encode PNG: ") + SDL_GetError());
    rw->hidden.unknown.data1 = &out;
    rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t num) -> size_t {
        auto* v = static_cast<std::vector<unsigned char>*>(ctx->hidden.unknown.data1);
        const auto* b = static_cast<const unsigned char*>(p);
        v->insert(v->end(), b, b + size * num);
        return num;
    };
    rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<unsigned char>*>(ctx->hidden.unknown.data1)->size());
    };
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<unsigned char>*>(ctx->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    if (IMG_SavePNG_RW(s, rw, 1) != 0)
        throw LevelError(std::string("cannot encode PNG: ") + IMG_GetError());
    return out;
}

bool isPng(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    unsigned char head[8] = {};
    const size_t n = SDL_RWread(rw, head, 1, sizeof head);
    SDL_RWclose(rw);
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return n == 8 && std::equal(head, head + 8, kSig);
}

// 3x5 digits for level numbers.
constexpr unsigned short kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                        0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

void drawNumber(SDL_Surface* s, int number, int x, int y, int px, Uint32 color) {
    const std::string text = std::to_string(number);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned bits = kDigits[text[i] - '0'];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (bits & (1u << (14 - (row * 3 + col)))) {
                    SDL_Rect r{x + static_cast<int>(i) * 4 * px + col * px, y + row * px, px, px};
                    SDL_FillRect(s, &r, color);
                }
    }
}

}  // namespace

std::vector<PieceTriangle> pieceTriangles(const Json& level) {
    const Json& imp = importerOf(level);
    const Json& records = recordsOf(level);
    const float s = imp.value("scaler", 6.0f) * 0.01f;
    const Json settings = imp.value("settings", Json::array());
    // The importer's centre: the mean of the records' centre offsets, scaled.
    float cx = 0, cy = 0;
    for (const Json& r : records) {
        cx += r["centerOffset"][0].get<float>();
        cy += r["centerOffset"][1].get<float>();
    }
    if (!records.empty()) {
        const auto n = static_cast<float>(records.size());
        cx = cx * s / n;
        cy = cy * s / n;
    }
    std::vector<PieceTriangle> out;
    for (size_t i = 0; i < records.size(); ++i) {
        const Json& r = records[i];
        Color color = colorFromJson(r["Color"]);
        if (i < settings.size() && settings[i].contains("mat") && settings[i]["mat"].is_object()) {
            const std::string id = settings[i]["mat"].value("asset", "");
            if (level.contains("assets") && level["assets"].contains(id)) {
                const Json& m = level["assets"][id];
                if (m.contains("colors") && m["colors"].contains("_ColorOne"))
                    color = colorFromJson(m["colors"]["_ColorOne"]);
            }
        }
        const Json& m = r["worldTransform"];
        const Affine M{m[0].get<double>(), m[1].get<double>(), m[2].get<double>(),
                       m[3].get<double>(), m[4].get<double>(), m[5].get<double>()};
        const Json& v = r["Vertices"];
        std::vector<Vec2> pts;
        for (size_t k = 0; k + 1 < v.size(); k += 2) {
            const Vec2 p = M.apply({v[k].get<double>(), v[k + 1].get<double>()}) * s;
            pts.push_back({p.x - cx, -p.y + cy});
        }
        for (size_t k = 0; k + 3 < pts.size(); ++k) {
            out.push_back({pts[k], pts[k + 3], pts[k + 1], color});
            out.push_back({pts[k], pts[k + 2], pts[k + 3], color});
        }
        if (records.size() == 1 && pts.size() >= 2) {  // the closing piece of a one-shape picture
            const size_t n = pts.size();
            out.push_back({pts[n - 1], pts[n - 2], pts[0], color});
            out.push_back({pts[1], pts[n - 1], pts[0], color});
        }
    }
    return out;
}

std::vector<unsigned char> previewPng(const Json& level, int size) {
    const std::vector<PieceTriangle> tris = pieceTriangles(level);
    Box box;
    for (const PieceTriangle& t : tris) {
        box.add(t.a);
        box.add(t.b);
        box.add(t.c);
    }
    SurfacePtr surface = newSurface(size, size);
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer)
        throw LevelError(std::string("cannot create a software renderer: ") + SDL_GetError());
    SDL_SetRenderDrawColor(renderer.get(), 28, 30, 36, 255);
    SDL_RenderClear(renderer.get());
    if (!box.empty()) {
        const double margin = size * 0.04;
        const double span = std::max(box.width(), box.height());
        const double k = span > 0 ? (size - 2 * margin) / span : 1;
        const Vec2 c = box.center();
        auto toPixel = [&](Vec2 p) {
            return SDL_FPoint{static_cast<float>(size / 2.0 + (p.x - c.x) * k),
                              static_cast<float>(size / 2.0 - (p.y - c.y) * k)};
        };
        std::vector<SDL_Vertex> verts;
        verts.reserve(tris.size() * 3);
        for (const PieceTriangle& t : tris) {
            const SDL_Color col{
                static_cast<Uint8>(std::lround(std::clamp(t.color.r, 0.f, 1.f) * 255)),
                static_cast<Uint8>(std::lround(std::clamp(t.color.g, 0.f, 1.f) * 255)),
                static_cast<Uint8>(std::lround(std::clamp(t.color.b, 0.f, 1.f) * 255)),
                static_cast<Uint8>(std::lround(std::clamp(t.color.a, 0.f, 1.f) * 255))};
            for (Vec2 p : {t.a, t.b, t.c}) verts.push_back({toPixel(p), col, {0, 0}});
        }
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
        if (!verts.empty() && SDL_RenderGeometry(renderer.get(), nullptr, verts.data(),
                                                 static_cast<int>(verts.size()), nullptr, 0) != 0)
            throw LevelError(std::string("cannot draw the pieces: ") + SDL_GetError());
    }
    SDL_RenderPresent(renderer.get());
    return encodePng(surface.get());
}

std::vector<unsigned char> contactSheetPng(const std::vector<std::string>& pngPaths, int columns,
                                           int thumb) {
    if (pngPaths.empty()) throw LevelError("no pictures for the contact sheet");
    for (const std::string& p : pngPaths)
        if (!isPng(p)) throw LevelError(p + ": not a PNG picture (a contact sheet takes previews)");
    columns = std::max(1, columns);
    const int rows = (static_cast<int>(pngPaths.size()) + columns - 1) / columns;
    const int label = 16, pad = 4;
    const int cellW = thumb + pad, cellH = thumb + label + pad;
    SurfacePtr sheet = newSurface(columns * cellW + pad, rows * cellH + pad);
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 12, 12, 16));
    for (size_t i = 0; i < pngPaths.size(); ++i) {
        SurfacePtr img(IMG_Load(pngPaths[i].c_str()));
        if (!img) throw LevelError(pngPaths[i] + ": cannot read: " + IMG_GetError());
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        SDL_Rect dst{pad + col * cellW, pad + row * cellH + label, thumb, thumb};
        SurfacePtr converted(SDL_ConvertSurface(img.get(), sheet->format, 0));
        if (!converted || SDL_BlitScaled(converted.get(), nullptr, sheet.get(), &dst) != 0)
            throw LevelError(pngPaths[i] + ": cannot place on the sheet: " + SDL_GetError());
        drawNumber(sheet.get(), static_cast<int>(i) + 1, dst.x + 2, dst.y - label + 3, 2,
                   SDL_MapRGB(sheet->format, 235, 235, 235));
    }
    return encodePng(sheet.get());
}

}  // namespace levelc
