// Gradient paint as level pieces: a record has one colour, so a gradient fill is
// cut into bands of one colour each along the gradient (straight bands for a
// linear gradient, rings for a radial one), every band a shape of its own.
//
// The band rule: walking the gradient from 0 to 1, a new band starts where the
// colour has moved more than kGradientStep (red, green, blue and alpha
// differences summed) from the colour the band started with, and each band is
// drawn in its average colour. The step is above the 0.08 within which the
// game puts shapes into one colour group (and so paints them in one colour):
// finer bands would not show. While there are more than kMaxGradientBands, the
// two neighbouring bands most alike are made one, so one gradient area never
// shatters into more than that many colour groups however busy its stops are,
// while a plain two-colour shading keeps every step that shows.
#pragma once

#include <vector>

#include "Geometry.h"
#include "Polygons.h"

namespace levelc {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kGradientStep = 0.12f;
inline constexpr int kMaxGradientBands = 8;

struct GradientStop {
    double offset = 0;  // 0..1, not decreasing
    Color color;
};

struct Gradient {
    enum class Spread { Pad, Reflect, Repeat };
    bool radial = false;
    // From the gradient's own coordinates (after gradientUnits and
    // gradientTransform are taken into account) to artwork units.
    Affine toArtwork;
    Vec2 p1{0, 0}, p2{1, 0};                 // linear: t = 0 at p1, 1 at p2
    Vec2 center{0.5, 0.5}, focus{0.5, 0.5};  // radial
    double radius = 0.5;
    Spread spread = Spread::Pad;
    std::vector<GradientStop> stops;  // at least one
};

// The colour at t in 0..1 (stops interpolated, clamped at the ends).
Color gradientColorAt(const Gradient& g, double t);

// The average of the gradient's colour over 0..1.
Color gradientAverage(const Gradient& g);

struct PaintBand {
    std::vector<Contour> contours;  // non-zero filled
    Color color;
};

// `shape` (artwork units, filled by `rule`) cut into the gradient's colour
// bands, in gradient order; bands the shape does not reach are left out.
std::vector<PaintBand> gradientBands(const Gradient& g, const std::vector<Contour>& shape,
                                     FillRule rule);

}  // namespace levelc
