// Polygon operations on outlines (in artwork units, y down): stroking an outline
// into filled geometry, and the boolean operations that cut gradient bands and
// trace photo regions. Backed by Clipper, which works on integer coordinates;
// every call scales to them and back, so callers see doubles only.
#pragma once

#include <vector>

#include "Geometry.h"
#include "PathData.h"

namespace levelc {

enum class FillRule { NonZero, EvenOdd };
enum class LineJoin { Miter, Round, Bevel };
enum class LineCap { Butt, Round, Square };

struct StrokeStyle {
    double width = 1;
    LineJoin join = LineJoin::Miter;
    LineCap cap = LineCap::Butt;
    double miterLimit = 4;
    std::vector<double> dashes;  // empty: solid; otherwise lengths, alternately drawn and not
    double dashOffset = 0;
};

// The filled outline of stroking `subpaths` (in the element's own user space)
// with `style`, mapped by `transform` into artwork units afterwards, so a
// transform with unequal x and y scales stretches the stroke as it does the
// shape. `tolerance` is the chord length of round joins and caps in artwork
// units. The result is filled with the non-zero rule. `maxDashes` bounds the
// dashes cut; a pattern that would make more is drawn solid and `dashesDropped`
// is set.
std::vector<Contour> strokeOutline(const std::vector<Subpath>& subpaths, const StrokeStyle& style,
                                   const Affine& transform, double tolerance, size_t maxDashes,
                                   bool* dashesDropped = nullptr);

// Cuts polylines into the dashes of `pattern` (already validated: non-negative,
// positive sum) starting `offset` into it. Closed subpaths are walked round
// their closing edge. Stops at `maxDashes` and reports whether it had to.
std::vector<Subpath> dashSubpaths(const std::vector<Subpath>& subpaths,
                                  const std::vector<double>& pattern, double offset,
                                  size_t maxDashes, bool* truncated);

// The part of `subject` (filled by `rule`) inside `clip` (non-zero), non-zero
// filled; and the part outside it.
std::vector<Contour> intersectContours(const std::vector<Contour>& subject, FillRule rule,
                                       const std::vector<Contour>& clip);
std::vector<Contour> subtractContours(const std::vector<Contour>& subject, FillRule rule,
                                      const std::vector<Contour>& clip);
// The union of polygons (non-zero), holes kept as oppositely wound contours.
std::vector<Contour> unionContours(const std::vector<Contour>& polygons);

// Polygons (with holes wound the other way) grown by `delta` (shrunk when
// negative), mitred corners.
std::vector<Contour> offsetContours(const std::vector<Contour>& polygons, double delta);

// The contour with points dropped while it stays within `tolerance` of the
// original (Douglas-Peucker, the contour taken as closed).
Contour simplifyContour(const Contour& c, double tolerance);

// Twice the signed area of a closed contour (positive: counter-clockwise in y-up).
double contourArea2(const Contour& c);

}  // namespace levelc
