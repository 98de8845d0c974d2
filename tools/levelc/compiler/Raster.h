// PNG and JPEG pictures: recognising them, reading their size from the header
// alone, and decoding them once the size is known to be within bounds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace levelc {

enum class ImageFormat { Unknown, Svg, Png, Jpeg };

// From the first bytes: PNG and JPEG by their signatures, SVG by starting (after
// an optional byte-order mark and white space) with '<'.
ImageFormat sniffFormat(std::span<const unsigned char> bytes);

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, rows top to bottom
};

// Decodes a PNG (libpng) or JPEG (libjpeg-turbo). Throws CompileError:
// NotAnImage, Truncated (a PNG without its end chunk, a JPEG without its end
// marker), TooManyPixels (from the header, before anything is decoded) or
// Malformed.
RgbaImage decodeRaster(std::span<const unsigned char> bytes, ImageFormat format,
                       const std::string& sourceName);

}  // namespace levelc
