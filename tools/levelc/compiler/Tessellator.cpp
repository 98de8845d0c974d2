#include "Tessellator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace levelc {
namespace {

struct EdgeRef {
    int contour;
    int index;  // segment from pts[index] to pts[index + 1]
};

struct Crossing {
    double x;
    int dir;
    EdgeRef edge;
};

// A band's inside interval as a trapezoid: top edge at yT, bottom edge at yB.
struct Span {
    double yT, yB;
    double xlT, xrT, xlB, xrB;
    int cells;
};

class Cluster {
  public:
    Cluster(std::vector<const Contour*> contours, FillRule rule, double cell)
        : contours_(std::move(contours)), rule_(rule), cell_(cell) {
        for (const Contour* c : contours_)
            for (const Vec2& p : *c) box_.add(p);
        eps_ = 1e-7 * std::max(1.0, std::max(std::fabs(box_.maxX), std::fabs(box_.minX)));
    }

    const Box& box() const { return box_; }
    bool degenerate() const { return !(box_.height() > 1e-9) || !(box_.width() > 1e-9); }

    // Cuts the cluster on a band grid of its own.
    std::vector<Strip> run() {
        const double H = box_.height();
        if (degenerate()) return {};
        const int bands = std::max(1, static_cast<int>(std::ceil(H / cell_ - 1e-6)));
        for (int k = 0; k < bands; ++k) {
            const double yT = k == 0 ? box_.minY : box_.minY + H * k / bands;
            const double yB = k + 1 == bands ? box_.maxY : box_.minY + H * (k + 1) / bands;
            band(yT, yB, 0);
        }
        return finish();
    }

    // The spans of the band [yT, yB]; `deviation` grows to the largest
    // distance between the outline and a trapezoid side at the band's middle
    // (or to the band's height where fill at its edges is out of their reach).
    std::vector<Span> spans(double yT, double yB, double* deviation) const {
        return bandSpans(yT, yB, deviation);
    }

    // Continues the strips with the spans of the band [yT, yB], which may also
    // hold half-band spans (starting at yT or at the middle); sorted by top
    // then left to right. A strip goes on only into a span that starts where
    // its last one ends.
    void addBand(std::vector<Span>& spans, double yB) {
        size_t i = 0;
        while (i < spans.size()) {
            const double top = spans[i].yT;
            std::vector<bool> used(open_.size(), false);
            const size_t before = open_.size();
            for (; i < spans.size() && spans[i].yT == top; ++i) {
                Span& s = spans[i];
                bool joined = false;
                for (size_t c = 0; c < before && !joined; ++c) {
                    if (used[c]) continue;
                    if (tryJoin(open_[c], s)) used[c] = joined = true;
                }
                if (!joined) open_.push_back(startChain(s));
            }
        }
        std::vector<Chain> still;
        for (Chain& c : open_) {
            if (c.last.yB == yB)
                still.push_back(std::move(c));
            else
                done_.push_back(std::move(c));
        }
        open_ = std::move(still);
    }

    std::vector<Strip> finish() {
        for (Chain& c : open_) done_.push_back(std::move(c));
        open_.clear();
        std::vector<Strip> out;
        for (Chain& c : done_) out.push_back(std::move(c.verts));
        done_.clear();
        return out;
    }

  private:
    struct Chain {
        Strip verts;
        Span last;
        int dir;  // +1 walked left to right, -1 right to left
    };

    // Cuts one band, halving it where the outline bends too much within it for
    // straight trapezoid sides (the flat tops and bottoms of round shapes).
    void band(double yT, double yB, int depth) {
        double deviation = 0;
        std::vector<Span> spans = bandSpans(yT, yB, &deviation);
        if (deviation > 0.2 * cell_ && depth < 2) {
            const double mid = (yT + yB) / 2;
            band(yT, mid, depth + 1);
            band(mid, yB, depth + 1);
            return;
        }
        addBand(spans, yB);
    }

    // Inside intervals of the fill on the line y.
    std::vector<std::pair<double, double>> lineSpans(double y) const {
        std::vector<std::pair<double, int>> xs;
        for (int c = 0; c < static_cast<int>(contours_.size()); ++c) {
            const Contour& p = pts(c);
            const int n = static_cast<int>(p.size());
            for (int i = 0; i < n; ++i) {
                const Vec2 a = p[i], b = p[(i + 1) % n];
                if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y))
                    xs.push_back({interpAt(a, b, y), b.y > a.y ? 1 : -1});
            }
        }
        std::sort(xs.begin(), xs.end());
        std::vector<std::pair<double, double>> out;
        int w = 0;
        double start = 0;
        for (const auto& [x, dir] : xs) {
            const bool was = inside(w);
            w += dir;
            const bool is = inside(w);
            if (!was && is) start = x;
            if (was && !is) out.push_back({start, x});
        }
        return out;
    }

    // Keeps a trapezoid corner on the band's edge line within the fill there:
    // within the hull of the line's intervals that overlap the span [a, b] (or
    // within [a, b] when none does). Catches walks that ran off along an outline
    // crossing itself, and leaves alone corners that bridge a notch.
    void clampToLine(const std::vector<std::pair<double, double>>& line, double a, double b,
                     double& l, double& r) const {
        double lo = INFINITY, hi = -INFINITY;
        for (const auto& iv : line) {
            if (std::min(b, iv.second) - std::max(a, iv.first) <= 0) continue;
            lo = std::min(lo, iv.first);
            hi = std::max(hi, iv.second);
        }
        if (lo > hi) lo = a, hi = b;
        const double slack = 1e-3 * cell_;
        if (l < lo - slack || l > hi + slack) l = std::clamp(l, lo, hi);
        if (r < lo - slack || r > hi + slack) r = std::clamp(r, lo, hi);
    }

    const Contour& pts(int c) const { return *contours_[c]; }

    static double interpAt(Vec2 a, Vec2 b, double y) {
        // Canonical order, so the same segment gives bit-identical results from
        // either band.
        if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
        if (b.y == a.y) return a.x;
        return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
    }

    // Follows the outline from the crossing edge towards yTarget and returns the
    // outline's x there; stops at a turning point (the outline's local extreme).
    double boundaryX(EdgeRef e, double yMid, double yTarget) const {
        const Contour& p = pts(e.contour);
        const int n = static_cast<int>(p.size());
        const bool up = yTarget < yMid;
        const Vec2 a = p[e.index], b = p[(e.index + 1) % n];
        const bool forward = up ? b.y < a.y : b.y > a.y;
        int idx = e.index;
        Vec2 s0 = forward ? a : b, s1 = forward ? b : a;
        for (int iter = 0; iter < n; ++iter) {
            if (up ? s1.y <= yTarget : s1.y >= yTarget) return interpAt(s0, s1, yTarget);
            const Vec2 s2 = forward ? p[(idx + 2) % n] : p[(idx - 1 + n) % n];
            if (!(up ? s2.y < s1.y : s2.y > s1.y)) return s1.x;
            s0 = s1;
            s1 = s2;
            idx = forward ? (idx + 1) % n : (idx - 1 + n) % n;
        }
        return s1.x;
    }

    bool inside(int w) const { return rule_ == FillRule::EvenOdd ? (w & 1) != 0 : w != 0; }

    std::vector<Span> bandSpans(double yT, double yB, double* deviation) const {
        const double ym = (yT + yB) / 2;
        // The edge lines are read just inside the band, so a horizontal outline
        // edge lying on a band line belongs to the side it bounds.
        const double inset = (yB - yT) * 1e-6;
        const auto topLine = lineSpans(yT + inset), bottomLine = lineSpans(yB - inset);
        std::vector<Crossing> xs;
        for (int c = 0; c < static_cast<int>(contours_.size()); ++c) {
            const Contour& p = pts(c);
            const int n = static_cast<int>(p.size());
            for (int i = 0; i < n; ++i) {
                const Vec2 a = p[i], b = p[(i + 1) % n];
                if ((a.y <= ym && b.y > ym) || (b.y <= ym && a.y > ym))
                    xs.push_back({interpAt(a, b, ym), b.y > a.y ? 1 : -1, {c, i}});
            }
        }
        std::sort(xs.begin(), xs.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        std::vector<Span> spans;
        std::vector<std::pair<double, double>> midSpans;
        int w = 0;
        const Crossing* enter = nullptr;
        for (const Crossing& x : xs) {
            const bool was = inside(w);
            w += x.dir;
            const bool is = inside(w);
            if (!was && is) enter = &x;
            if (was && !is && enter) {
                if (x.x - enter->x <= 0) continue;
                midSpans.push_back({enter->x, x.x});
                Span s{yT, yB, 0, 0, 0, 0, 1};
                s.xlT = boundaryX(enter->edge, ym, yT);
                s.xlB = boundaryX(enter->edge, ym, yB);
                s.xrT = boundaryX(x.edge, ym, yT);
                s.xrB = boundaryX(x.edge, ym, yB);
                auto fix = [&](double& l, double& r) {
                    l = std::clamp(l, box_.minX, box_.maxX);
                    r = std::clamp(r, box_.minX, box_.maxX);
                    if (l > r) l = r = (l + r) / 2;
                };
                clampToLine(topLine, enter->x, x.x, s.xlT, s.xrT);
                clampToLine(bottomLine, enter->x, x.x, s.xlB, s.xrB);
                fix(s.xlT, s.xrT);
                fix(s.xlB, s.xrB);
                *deviation = std::max({*deviation, std::fabs(enter->x - (s.xlT + s.xlB) / 2),
                                       std::fabs(x.x - (s.xrT + s.xrB) / 2)});
                const double wT = s.xrT - s.xlT, wB = s.xrB - s.xlB;
                if ((wT + wB) * (yB - yT) < 1e-9 * cell_ * cell_) continue;
                // Thin bands get narrower cells, so no cell is much longer than high.
                const double cellWidth = cell_;
                s.cells = std::max(1, static_cast<int>(std::lround(std::max(wT, wB) / cellWidth)));
                spans.push_back(s);
            }
        }
        // Fill at the band's edges that no span at the middle reaches (a round top
        // or bottom ending above or below the middle line) is lost unless the band
        // is cut finer: report it as a deviation of a whole band.
        for (const auto* line : {&topLine, &bottomLine})
            for (const auto& iv : *line) {
                bool reached = false;
                for (const auto& m : midSpans)
                    if (std::min(iv.second, m.second) > std::max(iv.first, m.first)) reached = true;
                if (!reached && iv.second - iv.first > 1e-9)
                    *deviation = std::max(*deviation, yB - yT);
            }
        return spans;
    }

    static double at(double a, double b, int j, int m) { return j == m ? b : a + (b - a) * j / m; }

    // Rungs of a span walked in `dir`; upper point first when upperFirst.
    static void pushRungs(Strip& v, const Span& s, int dir, bool upperFirst, int from) {
        for (int j = from; j <= s.cells; ++j) {
            const Vec2 top{dir > 0 ? at(s.xlT, s.xrT, j, s.cells) : at(s.xrT, s.xlT, j, s.cells),
                           s.yT};
            const Vec2 bot{dir > 0 ? at(s.xlB, s.xrB, j, s.cells) : at(s.xrB, s.xlB, j, s.cells),
                           s.yB};
            if (upperFirst) {
                v.push_back(top);
                v.push_back(bot);
            } else {
                v.push_back(bot);
                v.push_back(top);
            }
        }
    }

    Chain startChain(const Span& s) const {
        Chain c{{}, s, 1};
        pushRungs(c.verts, s, 1, true, 0);
        return c;
    }

    // Joins span t below the chain's last span round their shared corner.
    bool tryJoin(Chain& c, Span& t) const {
        const Span& a = c.last;
        if (t.yT != a.yB) return false;
        const double tol = eps_ + 1e-6 * cell_;
        if (c.dir > 0) {
            const Vec2 P{a.xrB, a.yB};
            if (std::fabs(t.xrT - P.x) > tol) return false;
            const double aPrev = at(a.xlB, a.xrB, a.cells - 1, a.cells);
            const double tNext = at(P.x, t.xlT, 1, t.cells);
            const double lo = std::max(aPrev, tNext);
            if (P.x - lo <= tol) return false;
            t.xrT = P.x;
            c.verts.push_back({(lo + P.x) / 2, a.yB});
            c.verts.push_back(P);
            pushRungs(c.verts, t, -1, false, 0);
            c.dir = -1;
        } else {
            const Vec2 Q{a.xlB, a.yB};
            if (std::fabs(t.xlT - Q.x) > tol) return false;
            const double aPrev = at(a.xrB, a.xlB, a.cells - 1, a.cells);
            const double tNext = at(Q.x, t.xrT, 1, t.cells);
            const double hi = std::min(aPrev, tNext);
            if (hi - Q.x <= tol) return false;
            t.xlT = Q.x;
            c.verts.push_back(Q);
            c.verts.push_back({(Q.x + hi) / 2, a.yB});
            pushRungs(c.verts, t, 1, true, 0);
            c.dir = 1;
        }
        c.last = t;
        return true;
    }

    std::vector<const Contour*> contours_;
    FillRule rule_;
    double cell_;
    Box box_;
    double eps_ = 1e-9;
    std::vector<Chain> open_, done_;
};

// The quad of the outline's extreme points, for outlines too thin to meet any
// band's middle line.
Strip extremeQuad(const std::vector<const Contour*>& contours) {
    Vec2 l{INFINITY, 0}, r{-INFINITY, 0}, t{0, INFINITY}, b{0, -INFINITY};
    for (const Contour* c : contours)
        for (const Vec2& p : *c) {
            if (p.x < l.x) l = p;
            if (p.x > r.x) r = p;
            if (p.y < t.y) t = p;
            if (p.y > b.y) b = p;
        }
    return {l, t, b, r};
}

int findRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// Contours whose boxes do not touch cannot affect each other's fill, so they
// can be cut separately (small details then get bands of their own size).
std::vector<std::vector<const Contour*>> clustersOf(const Region& region) {
    const int n = static_cast<int>(region.contours.size());
    std::vector<Box> boxes(n);
    for (int i = 0; i < n; ++i)
        for (const Vec2& p : region.contours[i]) boxes[i].add(p);
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (boxes[i].overlaps(boxes[j])) parent[findRoot(parent, i)] = findRoot(parent, j);
    std::vector<std::vector<const Contour*>> clusters;
    std::vector<int> clusterOf(n, -1);
    for (int i = 0; i < n; ++i) {
        const int r = findRoot(parent, i);
        if (clusterOf[r] < 0) {
            clusterOf[r] = static_cast<int>(clusters.size());
            clusters.emplace_back();
        }
        clusters[clusterOf[r]].push_back(&region.contours[i]);
    }
    return clusters;
}

// Nothing met a band's middle line (a degenerate outline): keep the colour
// present with one piece on the outline's extremes.
void ensurePiece(const Region& region, std::vector<Strip>& out) {
    if (!out.empty() || region.contours.empty()) return;
    std::vector<const Contour*> all;
    for (const Contour& c : region.contours) all.push_back(&c);
    out.push_back(extremeQuad(all));
}

// The part of span s between the lines y0 and y1 (inside its band).
Span sliceY(const Span& s, double y0, double y1, double cell) {
    auto at = [&](double xT, double xB, double y) {
        return xT + (xB - xT) * (y - s.yT) / (s.yB - s.yT);
    };
    Span out = s;
    out.yT = y0;
    out.yB = y1;
    out.xlT = at(s.xlT, s.xlB, y0);
    out.xrT = at(s.xrT, s.xrB, y0);
    out.xlB = at(s.xlT, s.xlB, y1);
    out.xrB = at(s.xrT, s.xrB, y1);
    out.cells = std::max(
        1, static_cast<int>(std::lround(std::max(out.xrT - out.xlT, out.xrB - out.xlB) / cell)));
    return out;
}

// Whether the x extents of a and some span of v overlap.
bool touchesAny(const Span& a, const std::vector<Span>& v) {
    const double lo = std::min(a.xlT, a.xlB), hi = std::max(a.xrT, a.xrB);
    for (const Span& b : v)
        if (std::max(b.xrT, b.xrB) > lo && std::min(b.xlT, b.xlB) < hi) return true;
    return false;
}

// The parts of span a not covered by span b, where b is first narrowed by
// `overlap` on each side so the remnants reach a little under b's edges.
void subtract(const Span& a, const Span& b, double cell, double overlap, double minWidth,
              std::vector<Span>& out) {
    const double blT = b.xlT + overlap, blB = b.xlB + overlap, brT = b.xrT - overlap,
                 brB = b.xrB - overlap;
    const bool bEmpty = blT >= brT && blB >= brB;
    const bool apart = (brT <= a.xlT && brB <= a.xlB) || (blT >= a.xrT && blB >= a.xrB);
    if (bEmpty || apart) {
        out.push_back(a);
        return;
    }
    auto keep = [&](double lT, double rT, double lB, double rB) {
        rT = std::max(rT, lT);
        rB = std::max(rB, lB);
        // What shows of it is the remnant less the part under b.
        if ((rT - lT + rB - lB) / 2 - overlap < minWidth) return;
        Span s = a;
        s.xlT = lT, s.xrT = rT, s.xlB = lB, s.xrB = rB;
        s.cells = std::max(1, static_cast<int>(std::lround(std::max(rT - lT, rB - lB) / cell)));
        out.push_back(s);
    };
    keep(a.xlT, std::min(a.xrT, blT), a.xlB, std::min(a.xrB, blB));
    keep(std::max(a.xlT, brT), a.xrT, std::max(a.xlB, brB), a.xrB);
}

// subtract() for spans cut on different (nested) half bands: a is cut where
// b's band starts and ends, and the part beside b loses b.
void subtractRanged(const Span& a, const Span& b, double cell, double overlap, double minWidth,
                    std::vector<Span>& out) {
    if (b.yB <= a.yT || b.yT >= a.yB || !touchesAny(a, {b})) {
        out.push_back(a);
        return;
    }
    if (b.yT <= a.yT && b.yB >= a.yB) {
        subtract(a, b.yT == a.yT && b.yB == a.yB ? b : sliceY(b, a.yT, a.yB, cell), cell, overlap,
                 minWidth, out);
        return;
    }
    // b lies within a's band: a is cut at b's lines.
    if (b.yT > a.yT) out.push_back(sliceY(a, a.yT, b.yT, cell));
    subtract(sliceY(a, b.yT, b.yB, cell), b, cell, overlap, minWidth, out);
    if (b.yB < a.yB) out.push_back(sliceY(a, b.yB, a.yB, cell));
}

}  // namespace

std::vector<Strip> tessellateRegion(const Region& region, double cell) {
    return tessellatePicture({region}, cell)[0];
}

std::vector<std::vector<Strip>> tessellatePicture(const std::vector<Region>& regions, double cell) {
    std::vector<std::vector<Strip>> out(regions.size());
    struct Part {
        size_t region;
        Cluster cluster;
        bool opaque;
    };
    std::vector<Part> shared;  // cut on the picture's grid
    Box grid;
    for (size_t r = 0; r < regions.size(); ++r) {
        for (const auto& cl : clustersOf(regions[r])) {
            Cluster c(cl, regions[r].fillRule, cell);
            if (c.degenerate()) continue;
            if (c.box().height() < 2 * cell) {
                for (Strip& s : c.run()) out[r].push_back(std::move(s));
            } else {
                grid.add(c.box());
                shared.push_back({r, std::move(c), regions[r].color.a >= 0.999f});
            }
        }
    }
    if (!shared.empty()) {
        const double H = grid.height();
        const int bands = std::max(1, static_cast<int>(std::ceil(H / cell - 1e-6)));
        const double overlap = 0.2 * cell, minWidth = 0.05 * cell;
        // Where a cluster's outline bends too much within a band for straight
        // trapezoid sides (round tops and bottoms, corners), that cluster alone is
        // cut in half bands, down to quarters; the others keep the whole band.
        auto cutCluster = [&](const Cluster& c, double yT, double yB, int depth,
                              std::vector<Span>& into, auto& self) -> void {
            double deviation = 0;
            std::vector<Span> spans = c.spans(yT, yB, &deviation);
            if (deviation > 0.3 * cell && depth < 2) {
                self(c, yT, (yT + yB) / 2, depth + 1, into, self);
                self(c, (yT + yB) / 2, yB, depth + 1, into, self);
                return;
            }
            into.insert(into.end(), spans.begin(), spans.end());
        };
        auto cutBand = [&](double yT, double yB) {
            std::vector<std::vector<Span>> spans(shared.size());
            for (size_t i = 0; i < shared.size(); ++i) {
                const Box& b = shared[i].cluster.box();
                if (b.maxY < yT || b.minY > yB) continue;
                cutCluster(shared[i].cluster, yT, yB, 0, spans[i], cutCluster);
            }
            // From the top of the drawing order down, each part loses what the
            // opaque parts above it cover.
            std::vector<Span> above;
            for (size_t i = shared.size(); i-- > 0;) {
                std::vector<Span> visible = spans[i];
                for (const Span& b : above) {
                    std::vector<Span> next;
                    for (const Span& a : visible)
                        subtractRanged(a, b, cell, overlap, minWidth, next);
                    visible = std::move(next);
                }
                std::sort(visible.begin(), visible.end(), [](const Span& l, const Span& r) {
                    if (l.yT != r.yT) return l.yT < r.yT;
                    return l.xlT + l.xlB < r.xlT + r.xlB;
                });
                shared[i].cluster.addBand(visible, yB);
                if (shared[i].opaque) above.insert(above.end(), spans[i].begin(), spans[i].end());
            }
        };
        for (int k = 0; k < bands; ++k) {
            const double yT = k == 0 ? grid.minY : grid.minY + H * k / bands;
            const double yB = k + 1 == bands ? grid.maxY : grid.minY + H * (k + 1) / bands;
            cutBand(yT, yB);
        }
        for (Part& p : shared)
            for (Strip& s : p.cluster.finish()) out[p.region].push_back(std::move(s));
    }
    for (size_t r = 0; r < regions.size(); ++r) {
        // A degenerate outline still keeps its colour present with one piece.
        bool any = false;
        for (const auto& cl : clustersOf(regions[r]))
            if (!Cluster(cl, regions[r].fillRule, cell).degenerate()) any = true;
        if (!any) ensurePiece(regions[r], out[r]);
    }
    return out;
}

bool pieceContains(const Strip& s, size_t k, Vec2 p, double tol) {
    if (k + 3 >= s.size()) return false;
    auto inTri = [&](Vec2 a, Vec2 b, Vec2 c) {
        const double area = triangleArea2(a, b, c);
        if (std::fabs(area) <= 1e-15) return false;
        const double sign = area > 0 ? 1 : -1;
        const double w0 = triangleArea2(a, b, p) * sign, w1 = triangleArea2(b, c, p) * sign,
                     w2 = triangleArea2(c, a, p) * sign;
        const double t = tol * std::fabs(area);
        return w0 >= -t && w1 >= -t && w2 >= -t;
    };
    const Vec2 v0 = s[k], v1 = s[k + 1], v2 = s[k + 2], v3 = s[k + 3];
    return inTri(v0, v3, v1) || inTri(v0, v2, v3);
}

double pieceArea2(const Strip& s, size_t k) {
    if (k + 3 >= s.size()) return 0;
    const Vec2 v0 = s[k], v1 = s[k + 1], v2 = s[k + 2], v3 = s[k + 3];
    return std::fabs(triangleArea2(v0, v3, v1)) + std::fabs(triangleArea2(v0, v2, v3));
}

bool regionContains(const Region& region, Vec2 p) {
    int w = 0;
    for (const Contour& c : region.contours) {
        const size_t n = c.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = c[i], b = c[(i + 1) % n];
            if ((a.y <= p.y && b.y > p.y) || (b.y <= p.y && a.y > p.y)) {
                const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x > p.x) w += b.y > a.y ? 1 : -1;
            }
        }
    }
    return region.fillRule == FillRule::EvenOdd ? (w & 1) != 0 : w != 0;
}

}  // namespace levelc
