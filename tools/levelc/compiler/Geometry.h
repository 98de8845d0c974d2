// Small 2D value types shared by the SVG reader, the tessellator and the writer.
#pragma once

#include <cmath>
#include <vector>

namespace levelc {

struct Vec2 {
    double x = 0;
    double y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

inline Vec2 lerp(Vec2 a, Vec2 b, double t) {
    return a + (b - a) * t;
}
inline double cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Twice the signed area of triangle abc.
inline double triangleArea2(Vec2 a, Vec2 b, Vec2 c) {
    return cross(b - a, c - a);
}

// An SVG affine matrix [a c e; b d f]: x' = a x + c y + e, y' = b x + d y + f.
// The six numbers in this order are also the column-by-column layout the level
// format uses for a shape's worldTransform.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // Only the linear part, for directions and lengths.
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The larger factor by which this matrix can stretch a length.
    double maxScale() const {
        const double sx = std::hypot(a, b), sy = std::hypot(c, d);
        return sx > sy ? sx : sy;
    }

    // (*this * o)(p) == this->apply(o.apply(p))
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }

    static Affine translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotateDegrees(double deg) {
        const double r = deg * M_PI / 180.0;
        return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    }
    static Affine skewXDegrees(double deg) { return {1, 0, std::tan(deg * M_PI / 180.0), 1, 0, 0}; }
    static Affine skewYDegrees(double deg) { return {1, std::tan(deg * M_PI / 180.0), 0, 1, 0, 0}; }
};

struct Box {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;

    void add(Vec2 p) {
        minX = std::fmin(minX, p.x);
        minY = std::fmin(minY, p.y);
        maxX = std::fmax(maxX, p.x);
        maxY = std::fmax(maxY, p.y);
    }
    void add(const Box& o) {
        if (o.empty()) return;
        add(Vec2{o.minX, o.minY});
        add(Vec2{o.maxX, o.maxY});
    }
    bool empty() const { return !(minX <= maxX && minY <= maxY); }
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    Vec2 center() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
    bool overlaps(const Box& o) const {
        return !(o.minX > maxX || o.maxX < minX || o.minY > maxY || o.maxY < minY);
    }
};

using Contour = std::vector<Vec2>;

}  // namespace levelc
