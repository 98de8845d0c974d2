// Cuts a filled region into strips of roughly square cells whose vertex lists
// the game reads four at a time: piece k is the quad V[k..k+3] drawn as the
// triangles (0,3,1) and (0,2,3).
//
// Each strip is a ladder of rungs (p0,q0),(p1,q1),... written p0 q0 p1 q1 ...;
// even k are the cells between consecutive rungs, odd k the crossing quads,
// which stay inside the same cells. A region is cut into horizontal bands; each
// band's inside spans (fill rule applied at the band's middle line) become
// trapezoids whose sides follow the outline to the band's edges; where the
// outline bends too much within a band, or fill at a band's edge is out of reach
// of its middle line, that shape alone is cut in half (then quarter) bands
// there. A strip runs
// along a span and turns into the next band's span round a shared corner point,
// through one fan rung, so every even piece is a real cell of non-zero area and
// no piece reaches outside the spans it joins. Spans that cannot be joined that
// way start a new strip.
#pragma once

#include <vector>

#include "Geometry.h"
#include "SvgDocument.h"

namespace levelc {

using Strip = std::vector<Vec2>;

// A lone region (a one-shape picture). `cell` is the target cell size in the
// region's units. A region with a non-empty outline yields at least one strip
// of at least four vertices.
std::vector<Strip> tessellateRegion(const Region& region, double cell);

// Cuts a whole picture (regions in drawing order) on one band grid, one list of
// strips per region. The parts of a region hidden under later opaque regions
// are left out, except a seam of 0.2 cells under their edges, so each visible
// spot has one piece (and one collider) under it. Details under two cells high
// are cut on a grid of their own and hide nothing; a region wholly hidden gets
// no strips.
std::vector<std::vector<Strip>> tessellatePicture(const std::vector<Region>& regions, double cell);

// Pieces (sliding windows) a strip of n vertices makes.
inline int piecesOf(const Strip& s) {
    return s.size() >= 4 ? static_cast<int>(s.size()) - 3 : 0;
}

// Whether p lies in piece k of the strip (either triangle, boundary included).
bool pieceContains(const Strip& s, size_t k, Vec2 p, double tolerance = 1e-9);

// Twice the area of piece k: the two triangles' absolute areas added.
double pieceArea2(const Strip& s, size_t k);

// Winding test of p against the region's outline under its fill rule.
bool regionContains(const Region& region, Vec2 p);

}  // namespace levelc
