// The SVG path grammar: parsing `d` into absolute commands and flattening them
// into closed polygons for filling.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Geometry.h"

namespace levelc {

// A path command with every coordinate made absolute. H and V become lines,
// S and T become cubics and quadratics with their reflected control points.
struct PathCommand {
    enum class Kind { Move, Line, Cubic, Quad, Arc, Close };
    Kind kind = Kind::Move;
    Vec2 c1;  // first control point (Cubic, Quad)
    Vec2 c2;  // second control point (Cubic)
    Vec2 to;  // end point; for Close the start of the closed subpath
    // Arc parameters as written (radii not yet corrected).
    double rx = 0, ry = 0, rotation = 0;
    bool largeArc = false, sweep = false;
};

// A malformed path: `position` is the byte offset in the data where reading failed.
class PathSyntaxError : public std::runtime_error {
  public:
    PathSyntaxError(const std::string& what, size_t offset)
        : std::runtime_error(what + " at offset " + std::to_string(offset)), position(offset) {}
    size_t position;
};

std::vector<PathCommand> parsePathData(std::string_view d);

// Reads a list of numbers separated by white space and/or commas (points, viewBox,
// transform arguments). Throws PathSyntaxError on anything else.
std::vector<double> parseNumberList(std::string_view text);

// One flattened subpath: closed by Z, or open (as drawn by a stroke).
struct Subpath {
    Contour points;
    bool closed = false;
};

// Flattens commands into subpaths in the coordinates given by `transform`, each
// with whether it was closed; a subpath of one point is a zero-length one (a dot
// for round and square caps).
std::vector<Subpath> flattenSubpaths(const std::vector<PathCommand>& commands,
                                     const Affine& transform, double tolerance);

// Flattens commands into polygons in the coordinates given by `transform`;
// curves are cut into chords no longer than about `tolerance` (after transform).
std::vector<Contour> flattenPath(const std::vector<PathCommand>& commands, const Affine& transform,
                                 double tolerance);

// Points of an SVG elliptical arc from `from` to `cmd.to`, excluding `from`,
// including the end point; follows the SVG out-of-range radius rules.
std::vector<Vec2> arcPoints(Vec2 from, const PathCommand& cmd, int segmentsPerQuarter);

}  // namespace levelc
