// Reads the subset of SVG that level artwork uses into filled regions:
// closed polygons in artwork units with a colour and a fill rule. Strokes
// become filled outlines and gradients bands of one colour, so every region
// is a plain filled shape, in painting order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CompileError.h"
#include "Geometry.h"
#include "Gradient.h"
#include "Polygons.h"

namespace levelc {

// One filled shape of the artwork, in drawing order.
struct Region {
    std::string name;  // the element's id, or tag and running index ("path3")
    Color color;
    FillRule fillRule = FillRule::NonZero;
    std::vector<Contour> contours;  // artwork units, every transform applied, y down
    Box bounds() const;
};

struct Artwork {
    std::optional<Box> viewBox;
    std::vector<Region> regions;
    std::vector<std::string> warnings;  // elements that could not be represented
    Box bounds() const;
};

// Malformed input. The message names the file and, where there is one, the element.
class SvgError : public CompileError {
  public:
    explicit SvgError(const std::string& what, ErrorKind k = ErrorKind::Malformed)
        : CompileError(k, what) {}
};

// `sourceName` is used in messages (usually the file path). Throws CompileError
// (SvgError for malformed input) when the picture cannot be read or is past
// the bounds of Budget.h.
Artwork readSvg(std::string_view text, const std::string& sourceName);
Artwork readSvgFile(const std::string& path);

// Attribute grammars, exposed for tests.
Affine parseTransformList(std::string_view text);        // throws SvgError without context
std::optional<Color> parseColor(std::string_view text);  // nullopt when not a colour

}  // namespace levelc
