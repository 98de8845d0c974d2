#include "Photo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>

#include "CompileError.h"
#include "Polygons.h"

namespace levelc {
namespace {

struct Lab {
    double l = 0, a = 0, b = 0;
};

double dist2(const Lab& p, const Lab& q) {
    return (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab toLab(double r, double g, double b) {
    r = linear(r), g = linear(g), b = linear(b);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double gammaOf(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

std::array<double, 3> toRgb(const Lab& lab) {
    const double fy = (lab.l + 16) / 116, fx = fy + lab.a / 500, fz = fy - lab.b / 200;
    auto inv = [](double t) { return t * t * t > 0.008856 ? t * t * t : (t - 16.0 / 116) / 7.787; };
    const double x = inv(fx) * 0.95047, y = inv(fy), z = inv(fz) * 1.08883;
    return {gammaOf(3.2406 * x - 1.5372 * y - 0.4986 * z),
            gammaOf(-0.9689 * x + 1.8758 * y + 0.0415 * z),
            gammaOf(0.0557 * x - 0.2040 * y + 1.0570 * z)};
}

// The image averaged down to the grid: colour (0..1) and whether the cell is
// mostly opaque.
struct Grid {
    int w = 0, h = 0;
    std::vector<std::array<double, 3>> rgb;
    std::vector<Lab> lab;
    std::vector<bool> solid;
    size_t at(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    }
};

// An underexposed photo (dark and dull: little lightness and little colour) is
// brightened by spreading its lightness over up to twice the range, hue and
// saturation kept, as a photo viewer's automatic levels would: on the dark
// playfield its regions would otherwise blur into one. Bright or colourful
// pictures, drawings above all, keep their colours.
void stretchLightness(Grid& g) {
    std::vector<double> ls;
    double chroma = 0;
    for (size_t i = 0; i < g.lab.size(); ++i)
        if (g.solid[i]) {
            ls.push_back(g.lab[i].l);
            chroma += std::hypot(g.lab[i].a, g.lab[i].b);
        }
    if (ls.size() < 16) return;
    chroma /= static_cast<double>(ls.size());
    std::sort(ls.begin(), ls.end());
    const double lo = ls[ls.size() / 50], hi = ls[ls.size() - 1 - ls.size() / 50];
    if (!(hi - lo > 1) || hi > 60 || chroma > 30) return;
    const double k = std::min(2.0, (90 - lo) / (hi - lo));
    if (k <= 1) return;
    for (size_t i = 0; i < g.lab.size(); ++i) {
        Lab& c = g.lab[i];
        c.l = std::clamp(lo + (c.l - lo) * k, 0.0, 100.0);
        g.rgb[i] = toRgb(c);
    }
}

Grid downscale(const RgbaImage& img, int longSide) {
    Grid g;
    const int big = std::max(img.width, img.height);
    const double k = std::min(1.0, static_cast<double>(longSide) / big);
    g.w = std::max(1, static_cast<int>(std::lround(img.width * k)));
    g.h = std::max(1, static_cast<int>(std::lround(img.height * k)));
    const size_t n = static_cast<size_t>(g.w) * static_cast<size_t>(g.h);
    std::vector<std::array<double, 4>> sum(n, {0, 0, 0, 0});
    std::vector<double> count(n, 0);
    // Each source pixel adds to the cell it falls in (alpha-weighted colour).
    std::vector<int> cellX(static_cast<size_t>(img.width));
    for (int x = 0; x < img.width; ++x)
        cellX[static_cast<size_t>(x)] =
            std::min(g.w - 1, static_cast<int>(static_cast<long long>(x) * g.w / img.width));
    for (int y = 0; y < img.height; ++y) {
        const int cy =
            std::min(g.h - 1, static_cast<int>(static_cast<long long>(y) * g.h / img.height));
        const std::uint8_t* row =
            img.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(img.width) * 4;
        const size_t base = static_cast<size_t>(cy) * static_cast<size_t>(g.w);
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
            auto& s = sum[base + static_cast<size_t>(cellX[static_cast<size_t>(x)])];
            const double a = p[3];
            s[0] += p[0] * a, s[1] += p[1] * a, s[2] += p[2] * a, s[3] += a;
            count[base + static_cast<size_t>(cellX[static_cast<size_t>(x)])] += 1;
        }
    }
    g.rgb.resize(n);
    g.lab.resize(n);
    g.solid.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = sum[i][3];
        g.solid[i] = count[i] > 0 && a / count[i] >= 127.5;
        if (a > 0)
            g.rgb[i] = {sum[i][0] / a / 255, sum[i][1] / a / 255, sum[i][2] / a / 255};
        else
            g.rgb[i] = {0, 0, 0};
        g.lab[i] = toLab(g.rgb[i][0], g.rgb[i][1], g.rgb[i][2]);
    }
    stretchLightness(g);
    return g;
}

// A small deterministic generator: the same photo always gives the same level.
struct Lcg {
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    double next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    }
};

constexpr int kNone = -1;
// How far (in grid cells) a traced outline may move when its staircase is
// smoothed, and how far each patch is then grown to cover the seams.
constexpr double kSmoothing = 0.9, kGrowth = 0.8;
// Neighbouring superpixels closer than this in CIELAB become one region.
constexpr double kAlike = 8;

// k-means of the solid cells' colours; labels per cell (kNone where clear).
std::vector<int> clusterColours(const Grid& g, int k) {
    std::vector<size_t> cells;
    for (size_t i = 0; i < g.solid.size(); ++i)
        if (g.solid[i]) cells.push_back(i);
    std::vector<int> label(g.solid.size(), kNone);
    if (cells.empty()) return label;
    k = std::min<int>(k, static_cast<int>(cells.size()));
    // k-means++ seeding.
    Lcg rng;
    std::vector<Lab> centre;
    centre.push_back(
        g.lab[cells[static_cast<size_t>(rng.next() * static_cast<double>(cells.size())) %
                    cells.size()]]);
    std::vector<double> best(cells.size(), INFINITY);
    while (static_cast<int>(centre.size()) < k) {
        double total = 0;
        for (size_t j = 0; j < cells.size(); ++j) {
            best[j] = std::min(best[j], dist2(g.lab[cells[j]], centre.back()));
            total += best[j];
        }
        if (!(total > 0)) break;
        double pick = rng.next() * total;
        size_t chosen = cells.size() - 1;
        for (size_t j = 0; j < cells.size(); ++j) {
            pick -= best[j];
            if (pick <= 0) {
                chosen = j;
                break;
            }
        }
        centre.push_back(g.lab[cells[chosen]]);
    }
    for (int iter = 0; iter < 12; ++iter) {
        std::vector<Lab> sum(centre.size());
        std::vector<double> n(centre.size(), 0);
        for (size_t c : cells) {
            int bestK = 0;
            double bestD = INFINITY;
            for (size_t q = 0; q < centre.size(); ++q) {
                const double d = dist2(g.lab[c], centre[q]);
                if (d < bestD) bestD = d, bestK = static_cast<int>(q);
            }
            label[c] = bestK;
            const auto b = static_cast<size_t>(bestK);
            sum[b].l += g.lab[c].l, sum[b].a += g.lab[c].a, sum[b].b += g.lab[c].b;
            n[b] += 1;
        }
        for (size_t q = 0; q < centre.size(); ++q)
            if (n[q] > 0) centre[q] = {sum[q].l / n[q], sum[q].a / n[q], sum[q].b / n[q]};
    }
    // Speckle: each cell takes the label most of its 3x3 neighbourhood has.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> next = label;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const size_t i = g.at(x, y);
                if (label[i] == kNone) continue;
                std::map<int, int> votes;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= g.w || ny >= g.h) continue;
                        const int l = label[g.at(nx, ny)];
                        if (l != kNone) votes[l] += (dx == 0 && dy == 0) ? 2 : 1;
                    }
                int top = label[i], most = 0;
                for (auto [l, v] : votes)
                    if (v > most) most = v, top = l;
                next[i] = top;
            }
        label = std::move(next);
    }
    return label;
}

// SLIC superpixels of the solid cells.
std::vector<int> superpixels(const Grid& g, int wanted, double compactness) {
    std::vector<int> label(g.solid.size(), kNone);
    const double s = std::max(2.0, std::sqrt(static_cast<double>(g.w) * g.h / wanted));
    struct Centre {
        double x, y;
        Lab c;
    };
    std::vector<Centre> cs;
    // Seeds on a grid of step s; a grid smaller than one step still gets one.
    for (double y = std::min(s / 2, (g.h - 1) / 2.0); y < g.h; y += s)
        for (double x = std::min(s / 2, (g.w - 1) / 2.0); x < g.w; x += s) {
            const size_t i = g.at(static_cast<int>(x), static_cast<int>(y));
            cs.push_back({x, y, g.lab[i]});
        }
    const double m2 = (compactness / s) * (compactness / s);
    std::vector<double> best(g.solid.size());
    for (int iter = 0; iter < 10; ++iter) {
        std::fill(best.begin(), best.end(), INFINITY);
        for (size_t q = 0; q < cs.size(); ++q) {
            const Centre& c = cs[q];
            const int x0 = std::max(0, static_cast<int>(c.x - 2 * s)),
                      x1 = std::min(g.w - 1, static_cast<int>(c.x + 2 * s));
            const int y0 = std::max(0, static_cast<int>(c.y - 2 * s)),
                      y1 = std::min(g.h - 1, static_cast<int>(c.y + 2 * s));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const size_t i = g.at(x, y);
                    if (!g.solid[i]) continue;
                    const double d =
                        dist2(g.lab[i], c.c) + m2 * ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y));
                    if (d < best[i]) best[i] = d, label[i] = static_cast<int>(q);
                }
        }
        std::vector<Centre> sum(cs.size(), Centre{0, 0, {}});
        std::vector<double> n(cs.size(), 0);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const size_t i = g.at(x, y);
                if (label[i] == kNone) continue;
                Centre& t = sum[static_cast<size_t>(label[i])];
                t.x += x, t.y += y, t.c.l += g.lab[i].l, t.c.a += g.lab[i].a, t.c.b += g.lab[i].b;
                n[static_cast<size_t>(label[i])] += 1;
            }
        for (size_t q = 0; q < cs.size(); ++q)
            if (n[q] > 0)
                cs[q] = {sum[q].x / n[q],
                         sum[q].y / n[q],
                         {sum[q].c.l / n[q], sum[q].c.a / n[q], sum[q].c.b / n[q]}};
    }
    return label;
}

// Connected patches of equal label (4-neighbours); kNone stays kNone.
std::vector<int> components(const Grid& g, const std::vector<int>& label, int* count) {
    std::vector<int> comp(label.size(), kNone);
    int next = 0;
    std::vector<size_t> stack;
    for (size_t start = 0; start < label.size(); ++start) {
        if (label[start] == kNone || comp[start] != kNone) continue;
        comp[start] = next;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(i % static_cast<size_t>(g.w)),
                      y = static_cast<int>(i / static_cast<size_t>(g.w));
            const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& p : nb) {
                if (p[0] < 0 || p[1] < 0 || p[0] >= g.w || p[1] >= g.h) continue;
                const size_t j = g.at(p[0], p[1]);
                if (comp[j] == kNone && label[j] == label[i]) {
                    comp[j] = next;
                    stack.push_back(j);
                }
            }
        }
        ++next;
    }
    *count = next;
    return comp;
}

struct Patch {
    double n = 0;
    Lab lab;
    std::array<double, 3> rgb{0, 0, 0};
};

std::vector<Patch> patchesOf(const Grid& g, const std::vector<int>& comp, int count) {
    std::vector<Patch> p(static_cast<size_t>(count));
    for (size_t i = 0; i < comp.size(); ++i) {
        if (comp[i] == kNone) continue;
        Patch& t = p[static_cast<size_t>(comp[i])];
        t.n += 1;
        t.lab.l += g.lab[i].l, t.lab.a += g.lab[i].a, t.lab.b += g.lab[i].b;
        for (int c = 0; c < 3; ++c)
            t.rgb[static_cast<size_t>(c)] += g.rgb[i][static_cast<size_t>(c)];
    }
    for (Patch& t : p)
        if (t.n > 0) {
            t.lab = {t.lab.l / t.n, t.lab.a / t.n, t.lab.b / t.n};
            for (double& c : t.rgb) c /= t.n;
        }
    return p;
}

// Merges neighbouring patches: each patch smaller than `minCells`, and any two
// neighbours whose colours lie within `mergeDistance` (CIELAB), smallest
// first, into the neighbour most alike in colour. Returns the relabelled map.
std::vector<int> mergePatches(const Grid& g, std::vector<int> comp, int count, double minCells,
                              double mergeDistance) {
    std::vector<Patch> p = patchesOf(g, comp, count);
    std::vector<std::map<int, int>> border(static_cast<size_t>(count));
    auto touch = [&](int a, int b) {
        if (a == kNone || b == kNone || a == b) return;
        border[static_cast<size_t>(a)][b]++;
        border[static_cast<size_t>(b)][a]++;
    };
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const int a = comp[g.at(x, y)];
            if (x + 1 < g.w) touch(a, comp[g.at(x + 1, y)]);
            if (y + 1 < g.h) touch(a, comp[g.at(x, y + 1)]);
        }
    std::vector<int> parent(static_cast<size_t>(count));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int a) {
        while (parent[static_cast<size_t>(a)] != a) {
            parent[static_cast<size_t>(a)] =
                parent[static_cast<size_t>(parent[static_cast<size_t>(a)])];
            a = parent[static_cast<size_t>(a)];
        }
        return a;
    };
    const double merge2 = mergeDistance * mergeDistance;
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<int> order;
        for (int a = 0; a < count; ++a)
            if (find(a) == a) order.push_back(a);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return p[static_cast<size_t>(a)].n < p[static_cast<size_t>(b)].n;
        });
        bool merged = false;
        for (int a : order) {
            if (find(a) != a) continue;
            Patch& pa = p[static_cast<size_t>(a)];
            int best = kNone;
            double bestD = INFINITY;
            for (const auto& [nb, len] : border[static_cast<size_t>(a)]) {
                const int b = find(nb);
                if (b == a) continue;
                const double d = dist2(pa.lab, p[static_cast<size_t>(b)].lab);
                if (d < bestD) bestD = d, best = b;
            }
            if (best == kNone) continue;
            if (!(pa.n < minCells || bestD < merge2)) continue;
            // a joins best: colours weighted by size, borders carried over.
            Patch& pb = p[static_cast<size_t>(best)];
            const double n = pa.n + pb.n;
            pb.lab = {(pa.lab.l * pa.n + pb.lab.l * pb.n) / n,
                      (pa.lab.a * pa.n + pb.lab.a * pb.n) / n,
                      (pa.lab.b * pa.n + pb.lab.b * pb.n) / n};
            for (size_t c = 0; c < 3; ++c) pb.rgb[c] = (pa.rgb[c] * pa.n + pb.rgb[c] * pb.n) / n;
            pb.n = n;
            for (const auto& [nb, len] : border[static_cast<size_t>(a)])
                border[static_cast<size_t>(best)][nb] += len;
            border[static_cast<size_t>(a)].clear();
            parent[static_cast<size_t>(a)] = best;
            merged = true;
        }
        if (!merged) break;
    }
    for (int& c : comp)
        if (c != kNone) c = find(c);
    return comp;
}

}  // namespace

Artwork photoArtwork(const RgbaImage& image, PhotoMethod method, const std::string& sourceName,
                     PhotoStats* stats, int gridLongSide) {
    const Grid g = downscale(image, gridLongSide);
    std::vector<int> label =
        method == PhotoMethod::Clusters ? clusterColours(g, 16) : superpixels(g, 220, 12);
    int count = 0;
    std::vector<int> comp = components(g, label, &count);
    const double cells = static_cast<double>(g.w) * g.h;
    // Patches of under a few level cells cannot show as more than a speck (a
    // level cell is about two by two grid cells), and each costs pieces of
    // its own: they join the neighbour most like them.
    comp = mergePatches(g, std::move(comp), count, std::max(4.0, cells / 400),
                        method == PhotoMethod::Clusters ? 0 : kAlike);
    // Merging leaves patches connected by construction; renumber once more.
    comp = components(g, comp, &count);
    const std::vector<Patch> patches = patchesOf(g, comp, count);

    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return patches[static_cast<size_t>(a)].n > patches[static_cast<size_t>(b)].n;
    });
    // Each patch as the union of its row runs of cells.
    std::vector<std::vector<Contour>> runs(static_cast<size_t>(count));
    for (int y = 0; y < g.h; ++y) {
        int x = 0;
        while (x < g.w) {
            const int c = comp[g.at(x, y)];
            int end = x + 1;
            while (end < g.w && comp[g.at(end, y)] == c) ++end;
            if (c != kNone)
                runs[static_cast<size_t>(c)].push_back(
                    {{static_cast<double>(x), static_cast<double>(y)},
                     {static_cast<double>(end), static_cast<double>(y)},
                     {static_cast<double>(end), static_cast<double>(y + 1)},
                     {static_cast<double>(x), static_cast<double>(y + 1)}});
            x = end;
        }
    }
    Artwork art;
    art.viewBox = Box{0, 0, static_cast<double>(g.w), static_cast<double>(g.h)};
    double error = 0, solid = 0;
    for (size_t i = 0; i < comp.size(); ++i) {
        if (comp[i] == kNone) continue;
        error += std::sqrt(dist2(g.lab[i], patches[static_cast<size_t>(comp[i])].lab));
        solid += 1;
    }
    for (int c : order) {
        const Patch& p = patches[static_cast<size_t>(c)];
        if (p.n <= 0) continue;
        std::vector<Contour> outline = unionContours(runs[static_cast<size_t>(c)]);
        // The staircase of cells is smoothed, and each patch grown by a little
        // under half a cell so that the smoothing leaves no gap between
        // neighbours (the later, smaller patch covers the seam).
        for (Contour& o : outline) o = simplifyContour(o, kSmoothing);
        outline = offsetContours(outline, kGrowth);
        if (outline.empty()) continue;
        Region r;
        r.name = "region" + std::to_string(art.regions.size());
        r.color = {static_cast<float>(p.rgb[0]), static_cast<float>(p.rgb[1]),
                   static_cast<float>(p.rgb[2]), 1.0f};
        r.contours = std::move(outline);
        art.regions.push_back(std::move(r));
    }
    if (art.regions.empty())
        throw CompileError(ErrorKind::NoUsableShapes,
                           sourceName + ": every pixel is transparent; nothing to draw");
    if (stats) {
        stats->gridWidth = g.w;
        stats->gridHeight = g.h;
        stats->regions = static_cast<int>(art.regions.size());
        stats->meanError = solid > 0 ? error / solid : 0;
    }
    return art;
}

}  // namespace levelc
