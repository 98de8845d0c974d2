#include "engine/render/SpriteLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

constexpr int kSize = 128;
// Samples per pixel along each axis: 4 x 4 = 16 yes-or-no answers give an edge pixel one of 17
// alpha levels.
constexpr int kSamples = 4;

using Shape = std::function<float(float x, float y)>;  // coverage 0..1 at a point of [-1,1]^2, y up

// Even-odd test: a ray from the point towards +x flips the answer at each edge it crosses. An
// empty polygon contains nothing.
bool insidePolygon(const std::vector<Vec2>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        // The first comparison lets through only edges that span y, which also keeps b.y - a.y
        // from being zero in the division. Its half-open form counts a vertex shared by two edges
        // once.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

Shape polygon(std::vector<Vec2> poly) {
    return [poly = std::move(poly)](float x, float y) {
        return insidePolygon(poly, x, y) ? 1.0f : 0.0f;
    };
}

// Corners run counter-clockwise from startDegrees: n = 3 from 90 gives 90, 210 and 330 degrees, a
// triangle pointing up.
std::vector<Vec2> regular(int n, float radius, float startDegrees) {
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        float a =
            (startDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * kDeg2Rad;
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

std::vector<Vec2> star() {
    std::vector<Vec2> p;
    for (int i = 0; i < 10; ++i) {
        float r = (i % 2 == 0) ? 1.0f : 0.42f;
        float a = (90.0f + 36.0f * static_cast<float>(i)) * kDeg2Rad;
        // The points would reach from y = 1 down to about -0.81; moving them by 0.05 gives 0.95
        // and -0.86, nearer the middle of the square.
        p.push_back({r * std::cos(a), r * std::sin(a) - 0.05f});
    }
    return p;
}

// qx and qy measure how far the point lies beyond the corner circle's centre. With r = 0.35 the
// centre is at 0.65: (0.85, 0.85) gives 0.08 <= 0.1225 and is inside, (0.9, 0.9) gives 0.125 and
// is outside.
float roundRect(float x, float y, float r) {
    float qx = std::fabs(x) - (1 - r), qy = std::fabs(y) - (1 - r);
    if (qx <= 0 || qy <= 0) return 1;
    return qx * qx + qy * qy <= r * r ? 1.0f : 0.0f;
}

// Built once on first call. The transparent comparator std::less<> allows lookup by string_view
// without making a string.
const std::map<std::string, Shape, std::less<>>& shapes() {
    static const std::map<std::string, Shape, std::less<>> m = {
        {"circle", [](float x, float y) { return x * x + y * y <= 1 ? 1.0f : 0.0f; }},
        {"softcircle",
         [](float x, float y) {
             float r = std::sqrt(x * x + y * y);
             // Falls off smoothly from the centre: r = 0.5 gives 0.5^1.5, about 0.35. The test for
             // r >= 1 keeps pow from getting a negative base.
             return r >= 1 ? 0.0f : std::pow(1 - r, 1.5f);
         }},
        {"square", [](float, float) { return 1.0f; }},
        {"roundrect", [](float x, float y) { return roundRect(x, y, 0.35f); }},
        {"ring",
         [](float x, float y) {
             float d = x * x + y * y;
             return d <= 1 && d >= 0.72f * 0.72f ? 1.0f : 0.0f;
         }},
        {"triangle", polygon(regular(3, 1.0f, 90.0f))},
        {"diamond",
         [](float x, float y) { return std::fabs(x) + std::fabs(y) <= 1 ? 1.0f : 0.0f; }},
        {"hexagon", polygon(regular(6, 1.0f, 0.0f))},
        {"star", polygon(star())},
        {"arrow", polygon({{0, 1},
                           {-0.8f, 0.15f},
                           {-0.3f, 0.15f},
                           {-0.3f, -1},
                           {0.3f, -1},
                           {0.3f, 0.15f},
                           {0.8f, 0.15f}})},
        {"heart",
         [](float x, float y) {
             // Enlarging the coordinates shrinks the curve so that it fits the square: its lower
             // tip at y = -1 lands at (-1 - 0.15) / 1.2, about -0.96.
             x *= 1.2f;
             y = y * 1.2f + 0.15f;
             float a = x * x + y * y - 1;
             return a * a * a - x * x * y * y * y <= 0 ? 1.0f : 0.0f;
         }},
    };
    return m;
}

std::shared_ptr<Sprite> make(const Shape& shape, const std::string& name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int j = 0; j < kSize; ++j) {
        for (int i = 0; i < kSize; ++i) {
            float cover = 0;
            for (int sj = 0; sj < kSamples; ++sj)
                for (int si = 0; si < kSamples; ++si) {
                    float x =
                        ((static_cast<float>(i) + (static_cast<float>(si) + 0.5f) / kSamples) /
                         kSize) *
                            2 -
                        1;
                    float y =
                        1 - ((static_cast<float>(j) + (static_cast<float>(sj) + 0.5f) / kSamples) /
                             kSize) *
                                2;
                    cover += shape(x, y);
                }
            cover /= kSamples * kSamples;
            uint8_t* p = px + j * s->pitch + i * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(clampf(cover, 0, 1) * 255));
        }
    }
    bool plain = true;
    for (int j = 0; j < kSize && plain; ++j) {
        const uint8_t* row = px + j * s->pitch;
        plain = std::all_of(row, row + kSize * 4, [](uint8_t v) { return v == 255; });
    }
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(s), static_cast<float>(kSize));
    sprite->setName(name);
    sprite->texture()->setName(name);
    sprite->texture()->setPlainWhite(plain);
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> SpriteLibrary::builtin(std::string_view name) {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> made;
    static std::mutex lock;
    // Held while the sprite is made too, so two threads asking first for one name share a single
    // sprite.
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto it = shapes().find(name);
    if (it == shapes().end()) return nullptr;
    auto sprite = make(it->second, std::string(name));
    made.emplace(std::string(name), sprite);
    return sprite;
}

// Names come out in the map's alphabetical order, and no picture is made.
std::vector<std::string> SpriteLibrary::builtinNames() {
    std::vector<std::string> out;
    for (auto& [n, s] : shapes()) out.push_back(n);
    return out;
}

std::shared_ptr<Sprite> SpriteLibrary::find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto s = builtin(name)) return s;
    if (auto s = Resources::instance().load<Sprite>(name)) return s;
    EngineLog::error("sprite '" + std::string(name) +
                     "' is neither a built-in sprite nor an image in the resources");
    return nullptr;
}

std::string SpriteLibrary::readName(const Json& j, ReadContext& ctx) {
    std::string name;
    FieldCodec<std::string>::read(j, name, ctx);
    // By the name alone: windows name hundreds of sprites, and a link that leads
    // outside is refused when the image is first loaded.
    if (std::string why = Resources::instance().nameRefusal(name); !why.empty()) ctx.fail(why);
    return name;
}

void SpriteLibrary::registerImageLoader() {
    Resources::instance().addLoader(
        ".png", [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
            // Texture::load throws for an unreadable file and the exception passes through here.
            // At the default scale an image 256 pixels wide measures 2.56 units.
            auto sprite = std::make_shared<Sprite>(Texture::load(file.string()));
            sprite->setName(file.stem().string());
            return sprite;
        });
}

}  // namespace engine
