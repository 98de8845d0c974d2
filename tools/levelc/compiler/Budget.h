// How much work a picture may ask for. Each bound is checked by counting before
// the work it bounds is done (bytes before parsing, elements and path segments
// before flattening and cutting, pixels before decoding), so any picture is
// either compiled or refused within about a second on a desktop machine.
#pragma once

#include <cstddef>

namespace levelc {

// Bytes of a picture file.
inline constexpr std::size_t kMaxPictureBytes = 64u << 20;
// SVG elements visited, each expansion of a <use> counted again.
inline constexpr int kMaxElements = 20000;
// Filled or stroked shapes (each gradient band and each stroke counts once).
inline constexpr int kMaxShapes = 6000;
// Path segments as written (every command, curve or line, of every shape).
inline constexpr long kMaxPathSegments = 120000;
// Outline points once curves are flattened and strokes outlined.
inline constexpr long kMaxOutlinePoints = 600000;
// A stroke's outline points times how many times over the stroke covers its
// box (a wide stroke folding over itself makes the union slow).
inline constexpr double kMaxStrokeWork = 2.0e6;
// Dashes cut from one stroke; a finer pattern is drawn solid.
inline constexpr std::size_t kMaxDashes = 4000;
// Pixels of a PNG or JPEG, and the longer side.
inline constexpr long long kMaxPixels = 25'000'000;
inline constexpr int kMaxImageSide = 16384;

}  // namespace levelc
