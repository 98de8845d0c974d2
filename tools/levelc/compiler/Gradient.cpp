#include "Gradient.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace levelc {
namespace {

float colorDistance(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

std::optional<Affine> inverse(const Affine& m) {
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-300) return std::nullopt;
    Affine r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    const Vec2 t = r.applyVector({m.e, m.f});
    r.e = -t.x;
    r.f = -t.y;
    return r;
}

// Band edges along 0..1 and each band's colour.
struct Bands {
    std::vector<double> edges;  // edges.size() == colors.size() + 1, from 0 to 1
    std::vector<Color> colors;
};

Bands cutBands(const Gradient& g) {
    constexpr int kSamples = 512;
    Bands b;
    b.edges.push_back(0);
    Color start = gradientColorAt(g, 0);
    for (int i = 1; i < kSamples; ++i) {
        const double t = static_cast<double>(i) / kSamples;
        const Color c = gradientColorAt(g, t);
        // Alpha counts too: a stop fading out should show as a step.
        if (colorDistance(start, c) + std::fabs(start.a - c.a) > kGradientStep) {
            b.edges.push_back(t);
            start = c;
        }
    }
    b.edges.push_back(1);
    auto average = [&](double t0, double t1) {
        Color sum{0, 0, 0, 0};
        constexpr int kN = 16;
        for (int i = 0; i < kN; ++i) {
            const Color c = gradientColorAt(g, t0 + (t1 - t0) * (i + 0.5) / kN);
            sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
        }
        return Color{sum.r / kN, sum.g / kN, sum.b / kN, sum.a / kN};
    };
    for (size_t i = 0; i + 1 < b.edges.size(); ++i)
        b.colors.push_back(average(b.edges[i], b.edges[i + 1]));
    // Too many: the two neighbours most alike become one, until few enough.
    while (b.colors.size() > static_cast<size_t>(kMaxGradientBands)) {
        size_t best = 0;
        float bestD = INFINITY;
        for (size_t i = 0; i + 1 < b.colors.size(); ++i) {
            const float d = colorDistance(b.colors[i], b.colors[i + 1]) +
                            std::fabs(b.colors[i].a - b.colors[i + 1].a);
            if (d < bestD) bestD = d, best = i;
        }
        b.edges.erase(b.edges.begin() + static_cast<long>(best) + 1);
        b.colors.erase(b.colors.begin() + static_cast<long>(best) + 1);
        b.colors[best] = average(b.edges[best], b.edges[best + 1]);
    }
    return b;
}

Contour mapped(const Contour& c, const Affine& m) {
    Contour out;
    out.reserve(c.size());
    for (const Vec2& p : c) out.push_back(m.apply(p));
    return out;
}

// The disc of the radial gradient's level t: centre moves from the focus to
// the centre, radius grows from 0 to r.
Contour levelCircle(const Gradient& g, double t, bool reversed) {
    constexpr int kSides = 96;
    const Vec2 c = g.focus + (g.center - g.focus) * t;
    const double r = g.radius * t;
    Contour out;
    for (int i = 0; i < kSides; ++i) {
        const double a = 2 * M_PI * (reversed ? kSides - i : i) / kSides;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

}  // namespace

Color gradientColorAt(const Gradient& g, double t) {
    if (g.stops.empty()) return {};
    if (!(t > g.stops.front().offset)) return g.stops.front().color;
    for (size_t i = 1; i < g.stops.size(); ++i) {
        const GradientStop& a = g.stops[i - 1];
        const GradientStop& b = g.stops[i];
        if (t <= b.offset) {
            const double span = b.offset - a.offset;
            const float u = span > 0 ? static_cast<float>((t - a.offset) / span) : 1.0f;
            return {
                a.color.r + (b.color.r - a.color.r) * u, a.color.g + (b.color.g - a.color.g) * u,
                a.color.b + (b.color.b - a.color.b) * u, a.color.a + (b.color.a - a.color.a) * u};
        }
    }
    return g.stops.back().color;
}

Color gradientAverage(const Gradient& g) {
    constexpr int kSamples = 64;
    Color sum{0, 0, 0, 0};
    for (int i = 0; i < kSamples; ++i) {
        const Color c = gradientColorAt(g, (i + 0.5) / kSamples);
        sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
    }
    return {sum.r / kSamples, sum.g / kSamples, sum.b / kSamples, sum.a / kSamples};
}

std::vector<PaintBand> gradientBands(const Gradient& g, const std::vector<Contour>& shape,
                                     FillRule rule) {
    Box box;
    for (const Contour& c : shape)
        for (const Vec2& p : c) box.add(p);
    if (box.empty()) return {};
    const std::optional<Affine> toGradient = inverse(g.toArtwork);
    const Bands bands = cutBands(g);
    if (!toGradient || bands.colors.size() == 1) return {{shape, gradientAverage(g)}};

    // The shape's corners in gradient space bound the levels it reaches.
    Box gbox;
    for (Vec2 p : {Vec2{box.minX, box.minY}, Vec2{box.maxX, box.minY}, Vec2{box.maxX, box.maxY},
                   Vec2{box.minX, box.maxY}})
        gbox.add(toGradient->apply(p));
    const Vec2 corners[4] = {{gbox.minX, gbox.minY},
                             {gbox.maxX, gbox.minY},
                             {gbox.maxX, gbox.maxY},
                             {gbox.minX, gbox.maxY}};
    double tMin = 0, tMax = 1;
    const Vec2 d = g.p2 - g.p1;
    const double dd = d.x * d.x + d.y * d.y;
    if (g.radial) {
        if (!(g.radius > 0)) return {{shape, g.stops.back().color}};
        const double room = std::max(
            g.radius - std::hypot(g.center.x - g.focus.x, g.center.y - g.focus.y), g.radius * 0.01);
        double far = 0;
        for (const Vec2& p : corners)
            far = std::max(far, std::hypot(p.x - g.focus.x, p.y - g.focus.y));
        tMin = 0;
        tMax = far / room + 0.01;
    } else {
        if (!(dd > 0)) return {{shape, g.stops.back().color}};
        tMin = INFINITY, tMax = -INFINITY;
        for (const Vec2& p : corners) {
            const double t = ((p.x - g.p1.x) * d.x + (p.y - g.p1.y) * d.y) / dd;
            tMin = std::min(tMin, t);
            tMax = std::max(tMax, t);
        }
        tMin -= 0.01, tMax += 0.01;
    }

    // Segments [s0, s1] of t, each with a band's colour, covering tMin..tMax.
    struct Segment {
        double s0, s1;
        size_t band;
    };
    std::vector<Segment> segs;
    const size_t n = bands.colors.size();
    auto add = [&](double s0, double s1, size_t band) {
        s0 = std::max(s0, tMin);
        s1 = std::min(s1, tMax);
        if (!(s1 > s0)) return;
        if (!segs.empty() && segs.back().band == band && segs.back().s1 == s0)
            segs.back().s1 = s1;
        else
            segs.push_back({s0, s1, band});
    };
    if (g.spread == Gradient::Spread::Pad || tMax - tMin > 64) {
        for (size_t i = 0; i < n; ++i)
            add(i == 0 ? tMin : bands.edges[i], i + 1 == n ? tMax : bands.edges[i + 1], i);
    } else {
        for (double period = std::floor(tMin); period < tMax; period += 1) {
            const bool mirrored =
                g.spread == Gradient::Spread::Reflect && std::fmod(std::fabs(period), 2.0) == 1.0;
            for (size_t k = 0; k < n; ++k) {
                const size_t i = mirrored ? n - 1 - k : k;
                const double a = mirrored ? 1 - bands.edges[i + 1] : bands.edges[i];
                const double b = mirrored ? 1 - bands.edges[i] : bands.edges[i + 1];
                add(period + a, period + b, i);
            }
        }
    }

    std::vector<PaintBand> out;
    for (const Segment& s : segs) {
        std::vector<Contour> clip;
        if (g.radial) {
            clip.push_back(mapped(levelCircle(g, s.s1, false), g.toArtwork));
            if (s.s0 > 0) clip.push_back(mapped(levelCircle(g, s.s0, true), g.toArtwork));
        } else {
            // A quad across the shape between the levels s0 and s1.
            const double len = std::sqrt(dd);
            const Vec2 nrm{-d.y / len, d.x / len};
            double reach = 0;
            for (const Vec2& p : corners)
                reach = std::max(reach, std::fabs((p.x - g.p1.x) * nrm.x + (p.y - g.p1.y) * nrm.y));
            reach = reach * 1.1 + 1e-9;
            const Vec2 a = g.p1 + d * s.s0, b = g.p1 + d * s.s1;
            clip.push_back(
                mapped({a + nrm * -reach, b + nrm * -reach, b + nrm * reach, a + nrm * reach},
                       g.toArtwork));
            if (contourArea2(clip.back()) < 0) std::reverse(clip.back().begin(), clip.back().end());
        }
        if (g.radial && contourArea2(clip[0]) < 0)
            for (Contour& c : clip) std::reverse(c.begin(), c.end());
        std::vector<Contour> part = intersectContours(shape, rule, clip);
        if (part.empty()) continue;
        out.push_back({std::move(part), bands.colors[s.band]});
    }
    return out;
}

}  // namespace levelc
