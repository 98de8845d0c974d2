#include "PathData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace levelc {
namespace {

class Scanner {
  public:
    explicit Scanner(std::string_view s) : s_(s) {}

    bool atEnd() const { return i_ >= s_.size(); }
    size_t pos() const { return i_; }
    char peek() const { return atEnd() ? '\0' : s_[i_]; }
    void advance() { ++i_; }

    void skipSpace() {
        while (!atEnd() && isSpace(s_[i_])) ++i_;
    }
    // Separator between numbers: white space, at most one comma, white space.
    void skipCommaSpace() {
        skipSpace();
        if (peek() == ',') {
            ++i_;
            skipSpace();
        }
    }

    bool startsNumber() const {
        if (atEnd()) return false;
        const char c = s_[i_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+';
    }

    // SVG number: sign? (digits ('.' digits?)? | '.' digits) exponent?
    // "1.5.5" reads as 1.5 then .5; "1e-3" is one number; "2e" leaves the 'e'.
    double number(const char* context) {
        skipSpace();
        const size_t start = i_;
        size_t j = i_;
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
        size_t digits = 0;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
        if (j < s_.size() && s_[j] == '.') {
            ++j;
            while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
        }
        if (digits == 0) throw PathSyntaxError(std::string("expected a number ") + context, start);
        if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
            size_t k = j + 1;
            if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
            if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
                while (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) ++k;
                j = k;
            }
        }
        const std::string text(s_.substr(start, j - start));
        i_ = j;
        const double v = std::strtod(text.c_str(), nullptr);
        if (!std::isfinite(v))
            throw PathSyntaxError("number out of range " + std::string(context), start);
        return v;
    }

    // Arc flags are single characters and need no separator ("a1 1 0 00 1 1").
    bool flag(const char* context) {
        skipSpace();
        const char c = peek();
        if (c != '0' && c != '1')
            throw PathSyntaxError(std::string("expected a flag (0 or 1) ") + context, i_);
        ++i_;
        return c == '1';
    }

  private:
    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }
    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

std::vector<double> parseNumberList(std::string_view text) {
    Scanner sc(text);
    std::vector<double> out;
    sc.skipSpace();
    while (!sc.atEnd()) {
        out.push_back(sc.number("in number list"));
        sc.skipCommaSpace();
    }
    return out;
}

std::vector<PathCommand> parsePathData(std::string_view d) {
    using K = PathCommand::Kind;
    Scanner sc(d);
    std::vector<PathCommand> out;
    Vec2 cur{0, 0}, start{0, 0};
    char cmd = 0;
    Vec2 lastCubicCtrl, lastQuadCtrl;
    K lastKind = K::Move;
    bool lastWasCubic = false, lastWasQuad = false;

    sc.skipSpace();
    while (true) {
        sc.skipSpace();
        if (sc.atEnd()) break;
        const char c = sc.peek();
        if (std::isalpha(static_cast<unsigned char>(c))) {
            if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", c))
                throw PathSyntaxError(std::string("unknown path command '") + c + "'", sc.pos());
            if (cmd == 0 && c != 'M' && c != 'm')
                throw PathSyntaxError("path data must start with a moveto", sc.pos());
            cmd = c;
            sc.advance();
        } else if (cmd == 0) {
            throw PathSyntaxError("path data must start with a moveto", sc.pos());
        } else if (sc.startsNumber() && cmd != 'Z' && cmd != 'z') {
            // Implicit repetition of the previous command; after a moveto it is a lineto.
            if (cmd == 'M') cmd = 'L';
            if (cmd == 'm') cmd = 'l';
        } else {
            throw PathSyntaxError(std::string("unexpected character '") + c + "'", sc.pos());
        }

        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        const Vec2 base = rel ? cur : Vec2{0, 0};
        const char ctx[] = {'a', 'f', 't', 'e', 'r', ' ', '\'', cmd, '\'', 0};
        auto point = [&]() {
            const double x = sc.number(ctx);
            sc.skipCommaSpace();
            const double y = sc.number(ctx);
            sc.skipCommaSpace();
            return Vec2{base.x + x, base.y + y};
        };
        PathCommand pc;
        bool cubic = false, quad = false;
        switch (std::toupper(static_cast<unsigned char>(cmd))) {
            case 'M':
                pc.kind = K::Move;
                pc.to = point();
                start = pc.to;
                break;
            case 'L':
                pc.kind = K::Line;
                pc.to = point();
                break;
            case 'H': {
                const double x = sc.number(ctx);
                sc.skipCommaSpace();
                pc.kind = K::Line;
                pc.to = {(rel ? cur.x : 0) + x, cur.y};
                break;
            }
            case 'V': {
                const double y = sc.number(ctx);
                sc.skipCommaSpace();
                pc.kind = K::Line;
                pc.to = {cur.x, (rel ? cur.y : 0) + y};
                break;
            }
            case 'C':
                pc.kind = K::Cubic;
                pc.c1 = point();
                pc.c2 = point();
                pc.to = point();
                cubic = true;
                break;
            case 'S':
                pc.kind = K::Cubic;
                pc.c1 = lastWasCubic ? cur * 2 - lastCubicCtrl : cur;
                pc.c2 = point();
                pc.to = point();
                cubic = true;
                break;
            case 'Q':
                pc.kind = K::Quad;
                pc.c1 = point();
                pc.to = point();
                quad = true;
                break;
            case 'T':
                pc.kind = K::Quad;
                pc.c1 = lastWasQuad ? cur * 2 - lastQuadCtrl : cur;
                pc.to = point();
                quad = true;
                break;
            case 'A': {
                pc.kind = K::Arc;
                pc.rx = sc.number(ctx);
                sc.skipCommaSpace();
                pc.ry = sc.number(ctx);
                sc.skipCommaSpace();
                pc.rotation = sc.number(ctx);
                sc.skipCommaSpace();
                pc.largeArc = sc.flag(ctx);
                sc.skipCommaSpace();
                pc.sweep = sc.flag(ctx);
                sc.skipCommaSpace();
                pc.to = point();
                break;
            }
            case 'Z':
                pc.kind = K::Close;
                pc.to = start;
                sc.skipCommaSpace();
                break;
        }
        if (cubic) lastCubicCtrl = pc.c2;
        if (quad) lastQuadCtrl = pc.c1;
        lastWasCubic = cubic;
        lastWasQuad = quad;
        lastKind = pc.kind;
        cur = pc.to;
        out.push_back(pc);
    }
    (void)lastKind;
    return out;
}

std::vector<Vec2> arcPoints(Vec2 from, const PathCommand& cmd, int segmentsPerQuarter) {
    const Vec2 to = cmd.to;
    if (from == to) return {};
    double rx = std::fabs(cmd.rx), ry = std::fabs(cmd.ry);
    if (rx == 0 || ry == 0) return {to};
    const double phi = cmd.rotation * M_PI / 180.0;
    const double cp = std::cos(phi), sp = std::sin(phi);
    const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (cmd.largeArc == cmd.sweep) coef = -coef;
    const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
    const double cx = cp * cxp - sp * cyp + (from.x + to.x) / 2;
    const double cy = sp * cxp + cp * cyp + (from.y + to.y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    double dtheta = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    if (!cmd.sweep && dtheta > 0) dtheta -= 2 * M_PI;
    if (cmd.sweep && dtheta < 0) dtheta += 2 * M_PI;
    const int n = std::max(
        1, static_cast<int>(std::ceil(std::fabs(dtheta) / (M_PI / 2) * segmentsPerQuarter)));
    std::vector<Vec2> pts;
    pts.reserve(n);
    for (int i = 1; i <= n; ++i) {
        if (i == n) {
            pts.push_back(to);
            break;
        }
        const double t = theta1 + dtheta * i / n;
        pts.push_back({cx + rx * cp * std::cos(t) - ry * sp * std::sin(t),
                       cy + rx * sp * std::cos(t) + ry * cp * std::sin(t)});
    }
    return pts;
}

std::vector<Subpath> flattenSubpaths(const std::vector<PathCommand>& commands,
                                     const Affine& transform, double tolerance) {
    using K = PathCommand::Kind;
    std::vector<Subpath> out;
    Contour current;
    bool started = false;
    Vec2 cur{0, 0};
    const double scale = transform.maxScale();
    auto flush = [&](bool closed) {
        // Drop repeated points (including the closing point equal to the first).
        Contour clean;
        for (const Vec2& p : current)
            if (clean.empty() || !(clean.back() == p)) clean.push_back(p);
        if (closed)
            while (clean.size() > 1 && clean.front() == clean.back()) clean.pop_back();
        if (started && !clean.empty()) out.push_back({std::move(clean), closed});
        current.clear();
        started = false;
    };
    auto segmentsFor = [&](double length) {
        return std::clamp(static_cast<int>(std::ceil(length * scale / tolerance)), 2, 64);
    };
    auto begin = [&]() {
        if (current.empty()) current.push_back(transform.apply(cur));
        started = true;
    };
    for (const PathCommand& c : commands) {
        switch (c.kind) {
            case K::Move:
                flush(false);
                current.push_back(transform.apply(c.to));
                // A lone moveto draws nothing, but a moveto followed by Z is a dot.
                break;
            case K::Line:
                begin();
                current.push_back(transform.apply(c.to));
                break;
            case K::Cubic: {
                begin();
                const double len = std::hypot(c.c1.x - cur.x, c.c1.y - cur.y) +
                                   std::hypot(c.c2.x - c.c1.x, c.c2.y - c.c1.y) +
                                   std::hypot(c.to.x - c.c2.x, c.to.y - c.c2.y);
                const int n = segmentsFor(len);
                for (int i = 1; i <= n; ++i) {
                    const double t = static_cast<double>(i) / n, u = 1 - t;
                    const Vec2 p = cur * (u * u * u) + c.c1 * (3 * u * u * t) +
                                   c.c2 * (3 * u * t * t) + c.to * (t * t * t);
                    current.push_back(transform.apply(i == n ? c.to : p));
                }
                break;
            }
            case K::Quad: {
                begin();
                const double len = std::hypot(c.c1.x - cur.x, c.c1.y - cur.y) +
                                   std::hypot(c.to.x - c.c1.x, c.to.y - c.c1.y);
                const int n = segmentsFor(len);
                for (int i = 1; i <= n; ++i) {
                    const double t = static_cast<double>(i) / n, u = 1 - t;
                    const Vec2 p = cur * (u * u) + c.c1 * (2 * u * t) + c.to * (t * t);
                    current.push_back(transform.apply(i == n ? c.to : p));
                }
                break;
            }
            case K::Arc: {
                begin();
                const double r = std::max(std::fabs(c.rx), std::fabs(c.ry));
                const int perQuarter =
                    std::clamp(static_cast<int>(std::ceil(r * scale * 1.5708 / tolerance)), 2, 32);
                for (const Vec2& p : arcPoints(cur, c, perQuarter))
                    current.push_back(transform.apply(p));
                break;
            }
            case K::Close:
                started = true;
                flush(true);
                break;
        }
        cur = c.to;
        if (c.kind == K::Close) {
            // A command after Z without a moveto starts at the closed subpath's start.
            current.clear();
        }
    }
    flush(false);
    return out;
}

std::vector<Contour> flattenPath(const std::vector<PathCommand>& commands, const Affine& transform,
                                 double tolerance) {
    // Filling closes every subpath.
    std::vector<Contour> out;
    for (Subpath& s : flattenSubpaths(commands, transform, tolerance)) {
        while (s.points.size() > 1 && s.points.front() == s.points.back()) s.points.pop_back();
        if (s.points.size() >= 3) out.push_back(std::move(s.points));
    }
    return out;
}

}  // namespace levelc
