#include "Raster.h"

#include <cstring>
#include <memory>

#include "Budget.h"
#include "CompileError.h"

// The decoder, limited to the two formats taken; it reads from memory only.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS levelc::kMaxImageSide
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace levelc {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kPngEnd[8] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

bool complete(std::span<const unsigned char> b, ImageFormat format) {
    if (format == ImageFormat::Png)
        return b.size() >= 20 && std::memcmp(b.data() + b.size() - 8, kPngEnd, 8) == 0;
    // A JPEG ends with its end-of-image marker; some writers pad after it.
    const size_t from = b.size() > 4096 ? b.size() - 4096 : 2;
    for (size_t i = b.size() - 1; i > from; --i)
        if (b[i - 1] == 0xFF && b[i] == 0xD9) return true;
    return false;
}

}  // namespace

ImageFormat sniffFormat(std::span<const unsigned char> b) {
    if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) return ImageFormat::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
    size_t i = 0;
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) i = 3;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\n' || b[i] == '\r')) ++i;
    if (i < b.size() && b[i] == '<') return ImageFormat::Svg;
    return ImageFormat::Unknown;
}

RgbaImage decodeRaster(std::span<const unsigned char> bytes, ImageFormat format,
                       const std::string& sourceName) {
    const char* name = format == ImageFormat::Png ? "PNG" : "JPEG";
    if (format != ImageFormat::Png && format != ImageFormat::Jpeg)
        throw CompileError(ErrorKind::NotAnImage, sourceName + ": not a PNG or JPEG image");
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
        throw CompileError(ErrorKind::TooBig, sourceName + ": too many bytes");
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    auto refuseSize = [&](long long width, long long height) {
        throw CompileError(ErrorKind::TooManyPixels,
                           sourceName + ": " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels; a picture may have at most " +
                               std::to_string(kMaxPixels / 1000000) + " million, and " +
                               std::to_string(kMaxImageSide) + " on a side");
    };
    if (format == ImageFormat::Png && bytes.size() >= 24 &&
        std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        // The size is read from the header before the decoder sees the file.
        auto be32 = [&](size_t at) {
            return (static_cast<long long>(bytes[at]) << 24) | (bytes[at + 1] << 16) |
                   (bytes[at + 2] << 8) | bytes[at + 3];
        };
        const long long pw = be32(16), ph = be32(20);
        if (pw > kMaxImageSide || ph > kMaxImageSide || pw * ph > kMaxPixels) refuseSize(pw, ph);
    }
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        // The header names the size: one the decoder will not take is too large.
        if (why && std::strcmp(why, "too large") == 0)
            throw CompileError(ErrorKind::TooManyPixels,
                               sourceName + ": the " + name + " is wider or taller than " +
                                   std::to_string(kMaxImageSide) + " pixels");
        throw CompileError(complete(bytes, format) ? ErrorKind::Malformed : ErrorKind::Truncated,
                           sourceName + ": " +
                               (complete(bytes, format) ? "a damaged " : "a cut-short ") + name +
                               " (" + (why ? why : "unreadable header") + ")");
    }
    if (w <= 0 || h <= 0)
        throw CompileError(ErrorKind::EmptyViewBox, sourceName + ": the image has no pixels");
    if (w > kMaxImageSide || h > kMaxImageSide || static_cast<long long>(w) * h > kMaxPixels)
        refuseSize(w, h);
    if (!complete(bytes, format))
        throw CompileError(ErrorKind::Truncated,
                           sourceName + ": the " + name + " is cut short (its end is missing)");
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4), stbi_image_free);
    if (!data) {
        const char* why = stbi_failure_reason();
        throw CompileError(ErrorKind::Malformed, sourceName + ": a damaged " + name + " (" +
                                                     (why ? why : "cannot decode") + ")");
    }
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign(data.get(), data.get() + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return img;
}

}  // namespace levelc
