#include "gameplay/PictureOutline.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/LevelSession.h"

namespace {

// Larger pictures are drawn at a lower resolution rather than into a larger image.
constexpr int kMaxSide = 1024;
constexpr int kPad = 2;
// Traced at this many samples per pixel across, then averaged: smooth lines.
constexpr int kSamples = 2;

// Colours a little apart count as one: gradient rows of one shape draw no lines.
uint32_t colourKey(engine::Color c) {
    auto q = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 31.0f + 0.5f);
    };
    return 0x8000u | q(c.r) << 10 | q(c.g) << 5 | q(c.b);
}

float edge(engine::Vec2 a, engine::Vec2 b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

}  // namespace

std::vector<uint32_t> PictureOutline::Fill(const std::vector<Triangle>& triangles,
                                           engine::Vec2 origin, float ppu, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    std::vector<uint32_t> keys(w * h, 0);
    // Pixel space: x to the right from origin, y downwards from it.
    auto toPixel = [&](engine::Vec2 p) {
        return engine::Vec2{(p.x - origin.x) * ppu, (origin.y - p.y) * ppu};
    };
    for (const Triangle& t : triangles) {
        const engine::Vec2 a = toPixel(t.a), b = toPixel(t.b), c = toPixel(t.c);
        const float area = edge(a, b, c.x, c.y);
        if (std::fabs(area) < 1e-6f) continue;
        const float sign = area > 0 ? 1.0f : -1.0f;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        // Per edge (p to q): what the row bounds and the inside test need of it, worked
        // out once per triangle. The inside test is the edge function exactly as
        // edge() has it, so that a pixel is in or out the same way everywhere.
        struct Side {
            engine::Vec2 p;
            float dx, dy;
            double slope;  // x per row, for the bounds only
            bool closes;   // the run ends at this edge (else it starts there)
        };
        Side sides[3];
        int bounding = 0;
        const engine::Vec2 corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const engine::Vec2 p = corners[k], q = corners[(k + 1) % 3];
            Side& e = sides[k];
            e.p = p;
            e.dx = q.x - p.x;
            e.dy = q.y - p.y;
            const double d = static_cast<double>(e.dy) * sign;
            e.slope = d == 0 ? 0 : static_cast<double>(e.dx) / static_cast<double>(e.dy);
            e.closes = d > 0;
            if (d != 0) bounding |= 1 << k;
        }
        // Edge b-c, c-a, a-b: sides 1, 2, 0.
        const Side& s0 = sides[1];
        const Side& s1 = sides[2];
        const Side& s2 = sides[0];
        for (int y = y0; y <= y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            uint32_t* row = keys.data() + static_cast<size_t>(y) * w;
            // The run of the row the edges leave open, a pixel wider on both sides than
            // worked out, is narrowed to its first and last pixel inside, and the pixels
            // between them are the piece's (a row of a triangle is one run). The bounds
            // only need to hold the run; the inside test decides each pixel.
            double from = x0, to = x1;
            for (int k = 0; k < 3; ++k) {
                if (!(bounding >> k & 1)) continue;
                const Side& e = sides[k];
                const double at = e.slope * static_cast<double>(py - e.p.y) + e.p.x;
                if (e.closes)
                    to = std::min(to, at + 0.5);
                else
                    from = std::max(from, at - 1.5);
            }
            if (!(from <= to)) continue;
            int left = std::max(x0, static_cast<int>(std::floor(from)));
            int right = std::min(x1, static_cast<int>(std::ceil(to)));
            const float r0 = s0.dx * (py - s0.p.y), r1 = s1.dx * (py - s1.p.y),
                        r2 = s2.dx * (py - s2.p.y);
            auto inside = [&](int x) {
                const float px = static_cast<float>(x) + 0.5f;
                return (r0 - s0.dy * (px - s0.p.x)) * sign >= 0 &&
                       (r1 - s1.dy * (px - s1.p.x)) * sign >= 0 &&
                       (r2 - s2.dy * (px - s2.p.x)) * sign >= 0;
            };
            while (left <= right && !inside(left)) ++left;
            while (right > left && !inside(right)) --right;
            if (left <= right) std::fill(row + left, row + right + 1, t.key);
        }
    }
    return keys;
}

std::vector<uint8_t> PictureOutline::Trace(const std::vector<Triangle>& triangles,
                                           engine::Vec2 origin, float ppu, int width, int height) {
    std::vector<uint8_t> lines;
    const std::vector<uint32_t> keys = Fill(triangles, origin, ppu, width, height);
    if (keys.empty()) return lines;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    lines.assign(w * h, 0);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            const size_t i = y * w + x;
            const uint32_t k = keys[i];
            // Both pixels across a border: the line is two pixels wide, centred on it.
            if (x + 1 < w && keys[i + 1] != k) lines[i] = lines[i + 1] = 255;
            if (y + 1 < h && keys[i + w] != k) lines[i] = lines[i + w] = 255;
        }
    return lines;
}

void PictureOutline::Build(const std::vector<engine::MeshRenderer*>& pieces) {
    // The drawing shown so far is of another picture.
    drawing_ = {};
    if (sprite_) retired_ = std::move(sprite_);
    visibility_ = 0;
    show(false);
    toGather_.clear();
    toGather_.reserve(pieces.size());
    for (engine::MeshRenderer* r : pieces)
        if (r) toGather_.emplace_back(r);
    requestFrame_ = engine::Time::frameCount();
}

void PictureOutline::Gather() {
    std::vector<engine::Ref<engine::MeshRenderer>> pieces = std::move(toGather_);
    toGather_.clear();
    std::vector<Triangle> triangles;
    triangles.reserve(pieces.size() * 2);
    engine::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    // Pieces without a property block share their material's one shade: worked out
    // once per material rather than once per piece.
    const engine::Material* lastMaterial = nullptr;
    uint32_t lastKey = 0;
    std::vector<engine::Vec2> corners;
    for (const auto& ref : pieces) {
        engine::MeshRenderer* r = ref.get();
        if (!r) continue;
        engine::GameObject& piece = r->gameObject();
        auto* filter = piece.getComponent<engine::MeshFilter>();
        if (!filter || !filter->mesh) continue;
        const engine::Mesh& mesh = *filter->mesh;
        uint32_t key = colourKey(engine::Color::white());
        if (const auto& m = r->sharedMaterial()) {
            if (r->hasPropertyBlock()) {
                engine::MaterialPropertyBlock block;
                r->getPropertyBlock(block);
                key = colourKey(m->shade(&block, engine::Color::white()));
            } else {
                if (m.get() != lastMaterial) {
                    lastMaterial = m.get();
                    lastKey = colourKey(m->shade(nullptr, engine::Color::white()));
                }
                key = lastKey;
            }
        }
        const auto& v = mesh.vertices();
        const auto& idx = mesh.indices();
        const engine::Affine2& toWorld = piece.worldMatrix();
        corners.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) corners[i] = toWorld.apply({v[i].x, v[i].y});
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            engine::Vec2 p[3];
            for (size_t k = 0; k < 3; ++k) {
                p[k] = corners[static_cast<size_t>(idx[i + k])];
                lo = {std::min(lo.x, p[k].x), std::min(lo.y, p[k].y)};
                hi = {std::max(hi.x, p[k].x), std::max(hi.y, p[k].y)};
            }
            triangles.push_back({p[0], p[1], p[2], key});
        }
    }
    if (triangles.empty() || !(hi.x > lo.x) || !(hi.y > lo.y)) {
        Clear();
        return;
    }
    float ppu = std::max(1.0f, pixelsPerUnit);
    const float side = std::max(hi.x - lo.x, hi.y - lo.y);
    ppu = std::min(ppu, static_cast<float>(kMaxSide - 2 * kPad) / side);
    const int width = static_cast<int>(std::ceil((hi.x - lo.x) * ppu)) + 2 * kPad;
    const int height = static_cast<int>(std::ceil((hi.y - lo.y) * ppu)) + 2 * kPad;
    const float padUnits = static_cast<float>(kPad) / ppu;
    const engine::Vec2 origin{lo.x - padUnits, hi.y + padUnits};
    drawingPpu_ = ppu;
    drawingCentre_ = {origin.x + static_cast<float>(width) / ppu / 2,
                      origin.y - static_cast<float>(height) / ppu / 2};
    drawingFrame_ = engine::Time::frameCount();
    drawing_ = engine::BackgroundJob<Image>(
        [triangles = std::move(triangles), origin, ppu, width, height] {
            return Draw(triangles, origin, ppu, width, height);
        });
}

PictureOutline::Image PictureOutline::Draw(const std::vector<Triangle>& triangles,
                                           engine::Vec2 origin, float ppu, int width, int height) {
    const std::vector<uint8_t> fine =
        Trace(triangles, origin, ppu * kSamples, width * kSamples, height * kSamples);
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + x * 4;
            p[0] = p[1] = p[2] = 255;
            int sum = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    sum += fine[static_cast<size_t>(y * kSamples + sy) *
                                    static_cast<size_t>(width * kSamples) +
                                static_cast<size_t>(x * kSamples + sx)];
            p[3] = static_cast<uint8_t>(sum / (kSamples * kSamples));
        }
    }
    return image;
}

void PictureOutline::Finish() {
    if (!toGather_.empty()) Gather();
    if (!drawing_.pending()) return;
    const Image image = drawing_.take();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Clear();
        return;
    }
    for (int y = 0; y < image.height; ++y)
        std::copy_n(
            image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4,
            static_cast<size_t>(image.width) * 4,
            static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    sprite_ =
        std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(surface), drawingPpu_);
    sprite_->setName("picture outline");
    const engine::Vec3 at = gameObject().position();
    gameObject().setPosition({drawingCentre_.x, drawingCentre_.y, at.z});
    if (auto* s = gameObject().getComponent<engine::SpriteRenderer>()) {
        s->setSprite(sprite_);
        s->size = {0, 0};
    }
    retired_.reset();
    visibility_ = 1;
    apply();
}

void PictureOutline::onUpdate() {
    // Each step waits a frame: the pieces are gathered the frame after the level
    // started, and the drawing started then has had a frame to get done.
    const int frame = engine::Time::frameCount();
    if (!toGather_.empty() && frame != requestFrame_)
        Gather();
    else if (drawing_.pending() && frame != drawingFrame_)
        Finish();
    if (!sprite_ || !session_) return;
    const GameState state = session_->State();
    if (state == GameState::GamePause) return;  // as it was, until the level goes on
    const bool waiting = state == GameState::Playing && !session_->IsFire;
    const float target = waiting ? 1.0f : 0.0f;
    if (visibility_ == target) return;
    const float step = engine::Time::deltaTime() / kFadeSeconds;
    visibility_ = target > visibility_ ? std::min(target, visibility_ + step)
                                       : std::max(target, visibility_ - step);
    apply();
}

void PictureOutline::apply() {
    auto* s = gameObject().getComponent<engine::SpriteRenderer>();
    if (!s) return;
    s->color = color;
    s->color.a = color.a * visibility_;
    // Faded out, it is not drawn at all.
    show(visibility_ > 0);
}

void PictureOutline::Clear() {
    toGather_.clear();
    drawing_ = {};
    if (sprite_) retired_ = std::move(sprite_);
    visibility_ = 0;
    if (auto* s = gameObject().getComponent<engine::SpriteRenderer>()) s->setSprite(nullptr);
    show(false);
}

void PictureOutline::show(bool on) {
    if (auto* s = gameObject().getComponent<engine::SpriteRenderer>()) s->setEnabled(on);
}
