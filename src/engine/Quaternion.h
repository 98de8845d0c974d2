#pragma once
// Quaternion: a rotation given as four floats (x, y, z, w), for callers that
// place objects with a full rotation. The 2D scene keeps only its turn about z.

#include <cmath>

#include "engine/Math.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion fromZDegrees(float degrees) {
        float half = degrees * kDeg2Rad * 0.5f;
        return {0, 0, std::sin(half), std::cos(half)};
    }
    // The rotation about z, in degrees (-180, 180].
    float zDegrees() const {
        return std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    }
};

}  // namespace engine
