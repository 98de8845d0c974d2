/*
 * Provides the arithmetic for positions, directions, colors and transforms as plain values with no
 * shared state. Angles are given and returned in degrees and become radians only around the
 * trigonometric calls. A transform is built from translation, angle and scale, combined with
 * others by multiplication, then used on points, which it moves, or on directions, which ignore
 * its translation. Normalizing a near-zero vector or inverting a near-singular transform gives a
 * fixed fallback instead of dividing.
 */
#pragma once
// Small value types of the engine: 2D/3D vectors, colors and a 2D affine matrix.

#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares exactly, with no tolerance, so values reached by different arithmetic may count as
    // different.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit must then be squared too, 25
    // for a length of 5.
    constexpr float sqrLength() const { return x * x + y * y; }
    Vec2 normalized() const {
        float l = length();
        // The result is either of unit length or exactly (0, 0), so callers that need a direction
        // must handle zero.
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // Reflects direction d off a surface with unit normal n.
    static constexpr Vec2 reflect(Vec2 d, Vec2 n) { return d - n * (2.0f * dot(d, n)); }
    // Signed angle in degrees from a to b.
    static float signedAngle(Vec2 a, Vec2 b) {
        // The cross product is the sine and the dot product the cosine, both scaled by the two
        // lengths, so the inputs need not be normalized. From (1, 0) to (0, 1) this is atan2(1,
        // 0), or 90; swapped, it is -90.
        return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * kRad2Deg;
    }
    static float angle(Vec2 a, Vec2 b) { return std::fabs(signedAngle(a, b)); }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};
constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the 2D engine types
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 one() { return {1, 1, 1}; }
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // From 0xRRGGBB (alpha 1) or 0xRRGGBBAA with hasAlpha.
    static constexpr Color hex(uint32_t v, bool hasAlpha = false) {
        // Adding an opaque alpha byte puts the channels at the same shifts in both forms: 0xFF8000
        // becomes 0xFF8000FF, giving red 1, green 128/255, blue 0 and alpha 1.
        if (!hasAlpha) v = (v << 8) | 0xFFu;
        auto channel = [v](int shift) { return static_cast<float>((v >> shift) & 0xFFu) / 255.0f; };
        return {channel(24), channel(16), channel(8), channel(0)};
    }
    static Color lerp(Color a, Color b, float t) {
        // t is not clamped, so values outside 0 to 1 extrapolate and can leave the usual channel
        // range.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
};

// 2D affine transform (rotation/scale/shear plus translation), row-major 2x3.
struct Affine2 {
    float a = 1, b = 0, tx = 0;  // x' = a*x + b*y + tx
    float c = 0, d = 1, ty = 0;  // y' = c*x + d*y + ty

    static Affine2 trs(Vec2 t, float degrees, Vec2 s) {
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        // Scales first, then rotates, then translates. With t (10, 0), 90 degrees and s (2, 1),
        // the point (1, 0) goes to (2, 0), then (0, 2), then (10, 2).
        return {cs * s.x, -sn * s.y, t.x, sn * s.x, cs * s.y, t.y};
    }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    // The right-hand transform acts first: (A * B).apply(p) equals A.apply(B.apply(p)), so a
    // parent goes on the left of its child.
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx,
                c * o.a + d * o.c, c * o.b + d * o.d, c * o.tx + d * o.ty + ty};
    }
    Affine2 inverse() const {
        float det = a * d - b * c;
        // A zero scale on either axis flattens the plane and cannot be undone; the identity is
        // returned then.
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The new translation is the old one sent through the inverted linear part and negated.
        // For scale 2 and tx 10, x = 2 maps to 14, and the inverse computes 0.5 * 14 - 5 = 2.
        return {ia, ib, -(ia * tx + ib * ty), ic, id, -(ic * tx + id * ty)};
    }
};

inline float clampf(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float lerpf(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace engine
