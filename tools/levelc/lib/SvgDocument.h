// Reads the subset of SVG that level artwork uses into filled regions:
// closed polygons in artwork units with a colour and a fill rule.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Geometry.h"

namespace levelc {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

enum class FillRule { NonZero, EvenOdd };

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
class SvgError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// `sourceName` is used in messages (usually the file path).
Artwork readSvg(std::string_view text, const std::string& sourceName);
Artwork readSvgFile(const std::string& path);

// Attribute grammars, exposed for tests.
Affine parseTransformList(std::string_view text);        // throws SvgError without context
std::optional<Color> parseColor(std::string_view text);  // nullopt when not a colour

}  // namespace levelc
