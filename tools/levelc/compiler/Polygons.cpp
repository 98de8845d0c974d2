#include "Polygons.h"

#include <clipper.hpp>

#include "Budget.h"
#include "CompileError.h"

#include <algorithm>
#include <cmath>

namespace levelc {
namespace {

namespace CL = ClipperLib;

// Integer units per artwork unit, chosen per call from the coordinates' size so
// that they stay within Clipper's fast 2^30 range with about a millionth of the
// picture as the step.
double unitScale(const std::vector<const std::vector<Contour>*>& sets) {
    double far = 0;
    for (const auto* s : sets)
        for (const Contour& c : *s)
            for (const Vec2& p : c) far = std::max({far, std::fabs(p.x), std::fabs(p.y)});
    if (!(far > 0)) return 1.0;
    return std::clamp(1.0e9 / far, 1e-3, 1.0e6);
}

CL::Path toPath(const Contour& c, double k) {
    CL::Path out;
    out.reserve(c.size());
    for (const Vec2& p : c)
        out.push_back({static_cast<CL::cInt>(std::llround(p.x * k)),
                       static_cast<CL::cInt>(std::llround(p.y * k))});
    return out;
}

CL::Paths toPaths(const std::vector<Contour>& cs, double k) {
    CL::Paths out;
    out.reserve(cs.size());
    for (const Contour& c : cs)
        if (c.size() >= 3) out.push_back(toPath(c, k));
    return out;
}

std::vector<Contour> fromPaths(const CL::Paths& ps, double k) {
    std::vector<Contour> out;
    out.reserve(ps.size());
    for (const CL::Path& p : ps) {
        if (p.size() < 3) continue;
        Contour c;
        c.reserve(p.size());
        for (const CL::IntPoint& q : p)
            c.push_back({static_cast<double>(q.X) / k, static_cast<double>(q.Y) / k});
        out.push_back(std::move(c));
    }
    return out;
}

CL::PolyFillType fillType(FillRule r) {
    return r == FillRule::EvenOdd ? CL::pftEvenOdd : CL::pftNonZero;
}

std::vector<Contour> boolean(CL::ClipType op, const std::vector<Contour>& subject, FillRule rule,
                             const std::vector<Contour>& clip) {
    const double k = unitScale({&subject, &clip});
    CL::Clipper c;
    c.AddPaths(toPaths(subject, k), CL::ptSubject, true);
    c.AddPaths(toPaths(clip, k), CL::ptClip, true);
    CL::Paths out;
    c.Execute(op, out, fillType(rule), CL::pftNonZero);
    return fromPaths(out, k);
}

}  // namespace

double contourArea2(const Contour& c) {
    double a = 0;
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
        a += c[j].x * c[i].y - c[i].x * c[j].y;
    return a;
}

std::vector<Contour> intersectContours(const std::vector<Contour>& subject, FillRule rule,
                                       const std::vector<Contour>& clip) {
    return boolean(CL::ctIntersection, subject, rule, clip);
}

std::vector<Contour> subtractContours(const std::vector<Contour>& subject, FillRule rule,
                                      const std::vector<Contour>& clip) {
    return boolean(CL::ctDifference, subject, rule, clip);
}

std::vector<Contour> unionContours(const std::vector<Contour>& polygons) {
    const double k = unitScale({&polygons});
    CL::Clipper c;
    c.AddPaths(toPaths(polygons, k), CL::ptSubject, true);
    CL::Paths out;
    c.Execute(CL::ctUnion, out, CL::pftNonZero, CL::pftNonZero);
    return fromPaths(out, k);
}

std::vector<Contour> offsetContours(const std::vector<Contour>& polygons, double delta) {
    const double k = unitScale({&polygons});
    CL::ClipperOffset off(2.0, 0.25);
    off.AddPaths(toPaths(polygons, k), CL::jtMiter, CL::etClosedPolygon);
    CL::Paths out;
    off.Execute(out, delta * k);
    return fromPaths(out, k);
}

namespace {

void simplifyRange(const Contour& c, size_t a, size_t b, double tol2, std::vector<bool>& keep) {
    // b may be c.size(), standing for point 0 again.
    const Vec2 p = c[a], q = c[b % c.size()];
    const Vec2 d = q - p;
    const double len2 = d.x * d.x + d.y * d.y;
    double worst = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
        const Vec2 v = c[i] - p;
        double dist2;
        if (len2 > 0) {
            const double t = std::clamp((v.x * d.x + v.y * d.y) / len2, 0.0, 1.0);
            const Vec2 e = v - d * t;
            dist2 = e.x * e.x + e.y * e.y;
        } else {
            dist2 = v.x * v.x + v.y * v.y;
        }
        if (dist2 > worst) worst = dist2, at = i;
    }
    if (worst > tol2) {
        keep[at] = true;
        simplifyRange(c, a, at, tol2, keep);
        simplifyRange(c, at, b, tol2, keep);
    }
}

}  // namespace

Contour simplifyContour(const Contour& c, double tolerance) {
    if (c.size() <= 4) return c;
    // Split at the point farthest from the first, then simplify both halves.
    size_t far = 0;
    double best = -1;
    for (size_t i = 1; i < c.size(); ++i) {
        const Vec2 v = c[i] - c[0];
        const double d2 = v.x * v.x + v.y * v.y;
        if (d2 > best) best = d2, far = i;
    }
    std::vector<bool> keep(c.size(), false);
    keep[0] = keep[far] = true;
    const double tol2 = tolerance * tolerance;
    simplifyRange(c, 0, far, tol2, keep);
    simplifyRange(c, far, c.size(), tol2, keep);
    Contour out;
    for (size_t i = 0; i < c.size(); ++i)
        if (keep[i]) out.push_back(c[i]);
    if (out.size() < 3) return c;
    return out;
}

std::vector<Subpath> dashSubpaths(const std::vector<Subpath>& subpaths,
                                  const std::vector<double>& pattern, double offset,
                                  size_t maxDashes, bool* truncated) {
    double period = 0;
    for (double d : pattern) period += d;
    std::vector<Subpath> out;
    if (!(period > 0)) return subpaths;
    for (const Subpath& s : subpaths) {
        std::vector<Vec2> pts = s.points;
        if (s.closed && pts.size() > 1) pts.push_back(pts.front());
        // Where in the pattern the subpath starts: each subpath restarts it.
        double phase = std::fmod(offset, period);
        if (phase < 0) phase += period;
        size_t at = 0;
        while (phase >= pattern[at]) {
            phase -= pattern[at];
            at = (at + 1) % pattern.size();
        }
        double left = pattern[at] - phase;  // of the current dash or gap
        bool on = at % 2 == 0;
        Contour dash;
        if (on && !pts.empty()) dash.push_back(pts[0]);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vec2 a = pts[i];
            const Vec2 b = pts[i + 1];
            double len = std::hypot(b.x - a.x, b.y - a.y);
            while (len > left) {
                const Vec2 cut = lerp(a, b, left / len);
                len -= left;
                a = cut;
                if (on) {
                    dash.push_back(cut);
                    out.push_back({std::move(dash), false});
                    dash.clear();
                    if (out.size() >= maxDashes) {
                        if (truncated) *truncated = true;
                        return subpaths;
                    }
                } else {
                    dash.push_back(cut);
                }
                at = (at + 1) % pattern.size();
                on = !on;
                left = pattern[at];
            }
            left -= len;
            if (on) dash.push_back(b);
        }
        if (on && dash.size() >= 2) out.push_back({std::move(dash), false});
    }
    return out;
}

std::vector<Contour> strokeOutline(const std::vector<Subpath>& subpathsIn, const StrokeStyle& style,
                                   const Affine& transform, double tolerance, size_t maxDashes,
                                   bool* dashesDropped) {
    if (!(style.width > 0)) return {};
    std::vector<Subpath> subpaths = subpathsIn;
    if (!style.dashes.empty()) {
        bool truncated = false;
        std::vector<Subpath> dashed =
            dashSubpaths(subpaths, style.dashes, style.dashOffset, maxDashes, &truncated);
        if (truncated) {
            if (dashesDropped) *dashesDropped = true;
        } else {
            subpaths = std::move(dashed);
        }
    }
    // Work in the element's own units, where the width is given.
    std::vector<Contour> all;
    for (const Subpath& s : subpaths) all.push_back(s.points);
    double far = style.width;
    for (const Contour& c : all)
        for (const Vec2& p : c) far = std::max({far, std::fabs(p.x), std::fabs(p.y)});
    const double k = std::clamp(1.0e9 / (far + style.width), 1e-3, 1.0e6);
    // Round joins are cut into chords as fine as the fills' curves are.
    const double scale = std::max(transform.maxScale(), 1e-12);
    // Clipper's arc tolerance is the largest gap between chord and arc: far
    // finer than the chord length the fills use, but never so fine that a
    // round join or cap takes more than `perCircle` chords (a stroke far wider
    // than the picture would otherwise ask for billions), and fewer when there
    // are many vertices to join.
    size_t vertices = 0;
    for (const Subpath& s : subpaths) vertices += s.points.size();
    const double perCircle =
        std::clamp(200000.0 / static_cast<double>(std::max<size_t>(vertices, 1)), 8.0, 128.0);
    const double delta = style.width / 2 * k;
    // A stroke much wider than its path is long and wide folds over itself
    // again and again, and the union that outlines it slows with every
    // crossing: the outline's points times how many times over it covers its
    // box is counted first.
    {
        Box box;
        double length = 0;
        for (const Subpath& sp : subpaths)
            for (size_t i = 0; i < sp.points.size(); ++i) {
                box.add(sp.points[i]);
                if (i > 0)
                    length += std::hypot(sp.points[i].x - sp.points[i - 1].x,
                                         sp.points[i].y - sp.points[i - 1].y);
            }
        const double area = (box.width() + style.width) * (box.height() + style.width);
        const double cover = std::max(1.0, length * style.width / std::max(area, 1e-300));
        const double joins = style.join == LineJoin::Round ? perCircle / 2 : 2;
        const double work = static_cast<double>(vertices) * joins * cover;
        if (work > kMaxStrokeWork)
            throw CompileError(ErrorKind::TooManySegments,
                               "the stroke folds over itself too often to outline in time (" +
                                   std::to_string(vertices) + " points, covering its box " +
                                   std::to_string(static_cast<long>(cover)) + " times over)");
    }
    const double arcTolerance =
        std::max(tolerance * 0.05 / scale * k, delta * (1 - std::cos(M_PI / perCircle)));
    CL::ClipperOffset off(std::max(style.miterLimit, 1.0), arcTolerance);
    const CL::JoinType join = style.join == LineJoin::Round   ? CL::jtRound
                              : style.join == LineJoin::Miter ? CL::jtMiter
                                                              : CL::jtSquare;
    const CL::EndType openEnd = style.cap == LineCap::Round    ? CL::etOpenRound
                                : style.cap == LineCap::Square ? CL::etOpenSquare
                                                               : CL::etOpenButt;
    const double half = style.width / 2;
    std::vector<Contour> dots;
    for (const Subpath& s : subpaths) {
        if (s.points.empty()) continue;
        bool degenerate = true;
        for (const Vec2& p : s.points)
            if (!(p == s.points.front())) degenerate = false;
        if (degenerate) {
            // A zero-length subpath shows its caps only: a disc or a square.
            const Vec2 c = s.points.front();
            if (style.cap == LineCap::Round) {
                const int n = std::clamp(
                    static_cast<int>(std::ceil(6.2832 * half * scale / std::max(tolerance, 1e-9))),
                    8, 64);
                Contour disc;
                for (int i = 0; i < n; ++i)
                    disc.push_back({c.x + half * std::cos(6.283185307 * i / n),
                                    c.y + half * std::sin(6.283185307 * i / n)});
                dots.push_back(std::move(disc));
            } else if (style.cap == LineCap::Square) {
                dots.push_back({{c.x - half, c.y - half},
                                {c.x + half, c.y - half},
                                {c.x + half, c.y + half},
                                {c.x - half, c.y + half}});
            }
            continue;
        }
        off.AddPath(toPath(s.points, k), join, s.closed ? CL::etClosedLine : openEnd);
    }
    CL::Paths solution;
    off.Execute(solution, half * k);
    std::vector<Contour> out = fromPaths(solution, k);
    for (Contour& d : dots) out.push_back(std::move(d));
    if (!dots.empty() && out.size() > dots.size()) out = unionContours(out);
    for (Contour& c : out)
        for (Vec2& p : c) p = transform.apply(p);
    return out;
}

}  // namespace levelc
