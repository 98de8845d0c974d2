#include "gameplay/PicturePreview.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "gameplay/GameConst.h"
#include "shapes/MySvgImporter.h"
#include "shapes/SVGTest.h"

namespace {

// Samples per pixel across: smooth edges.
constexpr int kSamples = 3;

uint32_t colourKey(engine::Color c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
    };
    // Never 0: 0 is "no piece".
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

}  // namespace

bool PicturePreview::Read(engine::World& world, int file, Shape& out, std::string& error) {
    const std::string path = std::string(GameConst::LevelPath) + std::to_string(file);
    engine::Resources& resources = engine::Resources::instance();
    if (std::string why = resources.refusal(path + ".json"); !why.empty()) {
        error = why;
        return false;
    }
    // Read here rather than through the store, which keeps what it loads: a gallery
    // of every level would otherwise keep every level file.
    std::shared_ptr<engine::Template> level;
    try {
        const std::string name = (resources.root() / (path + ".json")).string();
        level = engine::Template::parse(engine::readTextFile(name), name);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return Read(world, *level, "level asset " + path, out, error);
}

bool PicturePreview::Read(engine::World& world, const engine::Template& level,
                          const std::string& path, Shape& out, std::string& error) {
    engine::GameObject* holder = world.createObject("Picture preview");
    holder->setActive(false);
    engine::GameObject* root = nullptr;
    try {
        root = level.instantiate(world, holder);
    } catch (const std::exception& e) {
        world.destroyImmediate(holder);
        error = path + ": " + e.what();
        return false;
    }
    const MySvgImporter* importer = root->getComponent<MySvgImporter>();
    const SVGTest* store = importer ? importer->svgTest.get() : nullptr;
    out = {};
    if (store) {
        // As the importer places them: the shapes at minus their mean centre, their
        // pieces flipped in y, each piece a quad of four outline points in a row.
        const float s = importer->scaler * 0.01f;
        const size_t n = store->dtArr.size();
        engine::Vec2 c;
        for (const auto& r : store->dtArr) c += r.centerOffset;
        if (n > 0) c = c * s / static_cast<float>(n);
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            const SVGTest::Data& r = store->dtArr[i];
            const auto& setting = i < importer->settings.size() ? importer->settings[i] : nullptr;
            const uint32_t key = colourKey(setting ? setting->colorOne : r.Color);
            std::vector<engine::Vec2> p(r.Vertices.size());
            for (size_t k = 0; k < p.size(); ++k) {
                const engine::Vec2 q = r.worldTransform.MultiplyPoint(r.Vertices[k]) * s;
                p[k] = {-c.x + q.x, c.y - q.y};
                if (!any) out.lo = out.hi = p[k];
                any = true;
                out.lo = {std::min(out.lo.x, p[k].x), std::min(out.lo.y, p[k].y)};
                out.hi = {std::max(out.hi.x, p[k].x), std::max(out.hi.y, p[k].y)};
            }
            for (size_t k = 0; k + 3 < p.size(); ++k) {
                out.triangles.push_back({p[k], p[k + 3], p[k + 1], key});
                out.triangles.push_back({p[k], p[k + 2], p[k + 3], key});
            }
            // A picture of one shape closes it end to start.
            if (n == 1 && p.size() >= 2) {
                const engine::Vec2 q[4] = {p[0], p[1], p[p.size() - 2], p[p.size() - 1]};
                out.triangles.push_back({q[3], q[2], q[0], key});
                out.triangles.push_back({q[1], q[3], q[0], key});
            }
        }
    }
    world.destroyImmediate(holder);
    if (out.triangles.empty() || !(out.hi.x > out.lo.x) || !(out.hi.y > out.lo.y)) {
        error = path + " has no picture to show";
        return false;
    }
    return true;
}

PicturePreview::Image PicturePreview::Draw(const Shape& shape, int width, int height, bool outline,
                                           engine::Color line) {
    Image image;
    if (width <= 0 || height <= 0 || shape.triangles.empty()) return image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Fitted and centred, a pixel clear of every edge.
    const float w = shape.hi.x - shape.lo.x, h = shape.hi.y - shape.lo.y;
    const float ppu =
        std::min((static_cast<float>(width) - 2) / w, (static_cast<float>(height) - 2) / h);
    const engine::Vec2 origin{(shape.lo.x + shape.hi.x) / 2 - static_cast<float>(width) / 2 / ppu,
                              (shape.lo.y + shape.hi.y) / 2 + static_cast<float>(height) / 2 / ppu};
    const int fw = width * kSamples, fh = height * kSamples;
    const float fppu = ppu * kSamples;
    std::vector<uint32_t> keys;
    std::vector<uint8_t> lines;
    if (outline)
        lines = PictureOutline::Trace(shape.triangles, origin, fppu, fw, fh);
    else
        keys = PictureOutline::Fill(shape.triangles, origin, fppu, fw, fh);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const size_t i =
                        static_cast<size_t>(y * kSamples + sy) * static_cast<size_t>(fw) +
                        static_cast<size_t>(x * kSamples + sx);
                    if (outline) {
                        a += static_cast<float>(lines[i]) / 255.0f;
                        continue;
                    }
                    if (const uint32_t k = keys[i]) {
                        r += static_cast<float>(k >> 16 & 0xFF);
                        g += static_cast<float>(k >> 8 & 0xFF);
                        b += static_cast<float>(k & 0xFF);
                        a += 1;
                    }
                }
            uint8_t* p =
                image.rgba.data() +
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            const float samples = kSamples * kSamples;
            if (outline) {
                p[0] = static_cast<uint8_t>(line.r * 255);
                p[1] = static_cast<uint8_t>(line.g * 255);
                p[2] = static_cast<uint8_t>(line.b * 255);
                p[3] = static_cast<uint8_t>(std::lround(a / samples * line.a * 255));
            } else if (a > 0) {
                // The colour of what covers the pixel, as much of it as covers it.
                p[0] = static_cast<uint8_t>(std::lround(r / a));
                p[1] = static_cast<uint8_t>(std::lround(g / a));
                p[2] = static_cast<uint8_t>(std::lround(b / a));
                p[3] = static_cast<uint8_t>(std::lround(a / samples * 255));
            }
        }
    return image;
}

std::shared_ptr<engine::Sprite> PicturePreview::ToSprite(const Image& image,
                                                         const std::string& name) {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(
            image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4,
            static_cast<size_t>(image.width) * 4,
            static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    auto sprite = std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(surface));
    sprite->setName(name);
    return sprite;
}
