/*
 * Scales pictures to an exact pixel size with a tint multiplied in, and keeps recent results for
 * reuse. A lookup goes through one mutex-guarded list ordered by last use; on a miss the source
 * surface is resampled and the result put at the front. The resampling itself touches no shared
 * state: it works out weights for each axis, filters across and then down on premultiplied floats,
 * and turns the result back into straight alpha bytes.
 */
#include "engine/render/ResampledTextures.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <tuple>
#include <vector>

namespace engine {

namespace {

constexpr size_t kKept = 48;

// One kept copy with the request it answers. The weak pointer does not keep the source alive; it
// only tells whether the texture once found at sourceKey still exists.
struct Entry {
    std::weak_ptr<Texture> source;
    const Texture* sourceKey;
    int width, height;
    uint32_t tint;
    std::shared_ptr<Texture> copy;
};

std::list<Entry>& entries() {
    static std::list<Entry> e;
    return e;
}
std::mutex& lock() {
    static std::mutex m;
    return m;
}

uint32_t packed(SDL_Color c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
           static_cast<uint32_t>(c.b) << 8 | c.a;
}

// Weights of the source pixels under each target pixel along one axis: the share of
// the target pixel's span that each source pixel covers.
struct Span {
    int first;
    std::vector<float> weights;
};
// Gives each of the `to` target pixels its first source pixel and the weights from there on.
// Shrinking 3 to 2 has scale 1.5: target 0 covers 0 to 1.5 and weighs pixels 0 and 1 by 0.667 and
// 0.333; target 1 weighs pixels 1 and 2 by 0.333 and 0.667. At equal sizes each pixel gets the
// single weight 1, so nothing is blurred.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        double a = i * scale, b = (i + 1) * scale;
        if (scale < 1) {
            // Enlarging: the source pixel under the centre, blended with its neighbour
            // across a pixel boundary (linear), so edges do not turn into steps.
            double c = (i + 0.5) * scale - 0.5;
            int lo = static_cast<int>(std::floor(c));
            double f = c - lo;
            Span& s = out[static_cast<size_t>(i)];
            // Both neighbours are clamped to the picture, and where they coincide one full weight
            // remains. Enlarging 2 to 4, target 0 has its centre at -0.25 and takes pixel 0 alone,
            // while target 1 at 0.25 mixes pixels 0 and 1 by 0.75 and 0.25.
            s.first = std::clamp(lo, 0, from - 1);
            int hi = std::clamp(lo + 1, 0, from - 1);
            if (hi == s.first) {
                s.weights = {1.0f};
            } else {
                s.weights = {static_cast<float>(1 - f), static_cast<float>(f)};
            }
            continue;
        }
        // The upper end is capped at `from`, since rounding in b could otherwise lift the last
        // span one pixel past the source.
        int lo = static_cast<int>(std::floor(a)),
            hi = std::min(from, static_cast<int>(std::ceil(b)));
        Span& s = out[static_cast<size_t>(i)];
        s.first = lo;
        for (int k = lo; k < hi; ++k) {
            double w = std::min<double>(b, k + 1) - std::max<double>(a, k);
            s.weights.push_back(static_cast<float>(w / scale));
        }
    }
    return out;
}

}  // namespace

SDL_Surface* ResampledTextures::resample(SDL_Surface* source, int width, int height,
                                         SDL_Color tint) {
    if (!source || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* src = source;
    // RGBA32 means the bytes R, G, B, A in memory order on every platform, which the indexing
    // below relies on.
    if (src->format->format != SDL_PIXELFORMAT_RGBA32)
        src = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (!src) return nullptr;
    const int sw = src->w, sh = src->h;
    // Premultiplied source, then across, then down.
    std::vector<float> pre(static_cast<size_t>(sw * sh * 4));
    for (int y = 0; y < sh; ++y) {
        const auto* row = static_cast<const uint8_t*>(src->pixels) + y * src->pitch;
        for (int x = 0; x < sw; ++x) {
            const uint8_t* p = row + x * 4;
            const float a = p[3] / 255.0f;
            float* q = &pre[static_cast<size_t>((y * sw + x) * 4)];
            // Color is weighted by alpha before filtering, so that the hidden color of transparent
            // pixels does not bleed into the edges.
            q[0] = p[0] / 255.0f * a;
            q[1] = p[1] / 255.0f * a;
            q[2] = p[2] / 255.0f * a;
            q[3] = a;
        }
    }
    // Only a converted surface is freed here; the one passed in stays the caller's.
    if (src != source) SDL_FreeSurface(src);
    const std::vector<Span> across = spans(sw, width), down = spans(sh, height);
    // The intermediate picture already has the target width but still the source height.
    std::vector<float> mid(static_cast<size_t>(width * sh * 4), 0.0f);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < width; ++x) {
            const Span& s = across[static_cast<size_t>(x)];
            float* out = &mid[static_cast<size_t>((y * width + x) * 4)];
            for (size_t k = 0; k < s.weights.size(); ++k) {
                const float* in =
                    &pre[static_cast<size_t>((y * sw + s.first + static_cast<int>(k)) * 4)];
                for (int c = 0; c < 4; ++c) out[c] += in[c] * s.weights[k];
            }
        }
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dst) return nullptr;
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f,
                ta = tint.a / 255.0f;
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(dst->pixels) + y * dst->pitch;
        const Span& s = down[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float v[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < s.weights.size(); ++k) {
                const float* in =
                    &mid[static_cast<size_t>(((s.first + static_cast<int>(k)) * width + x) * 4)];
                for (int c = 0; c < 4; ++c) v[c] += in[c] * s.weights[k];
            }
            const float a = std::clamp(v[3], 0.0f, 1.0f);
            auto byte = [](float f) {
                return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
            };
            uint8_t* p = row + x * 4;
            // Dividing by alpha undoes the premultiplication, and fully transparent pixels become
            // black instead of dividing by zero. The tint's alpha goes into the alpha byte alone,
            // because the stored color is straight.
            p[0] = byte(a > 0 ? v[0] / a * tr : 0);
            p[1] = byte(a > 0 ? v[1] / a * tg : 0);
            p[2] = byte(a > 0 ? v[2] / a * tb : 0);
            p[3] = byte(a * ta);
        }
    }
    return dst;
}

std::shared_ptr<Texture> ResampledTextures::get(const std::shared_ptr<Texture>& source, int width,
                                                int height, SDL_Color tint) {
    if (!source || width <= 0 || height <= 0) return nullptr;
    // Held during the resampling too, so two threads asking for the same copy do not both make it.
    std::lock_guard<std::mutex> guard(lock());
    auto& list = entries();
    const uint32_t t = packed(tint);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->sourceKey != source.get() || it->width != width || it->height != height ||
            it->tint != t)
            continue;
        // The address matches but the old texture is gone, so a new one was allocated in its place
        // and this copy shows the wrong picture. Erasing invalidates the iterator, hence the break
        // before a fresh copy is made.
        if (it->source.expired()) {
            list.erase(it);
            break;
        }
        list.splice(list.begin(), list, it);  // most recently used first
        return list.front().copy;
    }
    SDL_Surface* s = resample(source->surface(), width, height, tint);
    // A failure is not remembered; the next request tries again.
    if (!s) return nullptr;
    list.push_front({source, source.get(), width, height, t, std::make_shared<Texture>(s)});
    while (list.size() > kKept) list.pop_back();
    return list.front().copy;
}

void ResampledTextures::clear() {
    // Copies that callers still hold stay alive through their own shared pointers.
    std::lock_guard<std::mutex> guard(lock());
    entries().clear();
}

}  // namespace engine
