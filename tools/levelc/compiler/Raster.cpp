#include "Raster.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>

#include "Budget.h"
#include "CompileError.h"
#include "JpegDecode.h"

namespace levelc {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kPngEnd[8] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
// Progressive JPEGs are decoded scan by scan: a hostile one can hold thousands
// of scans, each a pass over the whole image. Real ones have about ten.
constexpr int kMaxJpegScans = 500;

bool complete(std::span<const unsigned char> b, ImageFormat format) {
    if (format == ImageFormat::Png)
        return b.size() >= 20 && std::memcmp(b.data() + b.size() - 8, kPngEnd, 8) == 0;
    // A JPEG ends with its end-of-image marker; some writers pad after it.
    const size_t from = b.size() > 4096 ? b.size() - 4096 : 2;
    for (size_t i = b.size() - 1; i > from; --i)
        if (b[i - 1] == 0xFF && b[i] == 0xD9) return true;
    return false;
}

[[noreturn]] void refuseSize(const std::string& source, long long w, long long h) {
    throw CompileError(ErrorKind::TooManyPixels,
                       source + ": " + std::to_string(w) + " x " + std::to_string(h) +
                           " pixels; a picture may have at most " +
                           std::to_string(kMaxPixels / 1000000) + " million, and " +
                           std::to_string(kMaxImageSide) + " on a side");
}

void checkSize(const std::string& source, long long w, long long h) {
    if (w <= 0 || h <= 0)
        throw CompileError(ErrorKind::EmptyViewBox, source + ": the image has no pixels");
    if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxPixels) refuseSize(source, w, h);
}

RgbaImage decodePng(std::span<const unsigned char> bytes, const std::string& source) {
    // The size is read from the header before libpng sees the file.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        auto be32 = [&](size_t at) {
            return (static_cast<long long>(bytes[at]) << 24) | (bytes[at + 1] << 16) |
                   (bytes[at + 2] << 8) | bytes[at + 3];
        };
        checkSize(source, be32(16), be32(20));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    auto fail = [&](const char* what) {
        const std::string why = image.message[0] ? image.message : what;
        png_image_free(&image);
        const bool cut = !complete(bytes, ImageFormat::Png);
        throw CompileError(
            cut ? ErrorKind::Truncated : ErrorKind::Malformed,
            source + ": " + (cut ? "a cut-short PNG (" : "a damaged PNG (") + why + ")");
    };
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        fail("unreadable header");
    checkSize(source, image.width, image.height);
    if (!complete(bytes, ImageFormat::Png)) {
        png_image_free(&image);
        throw CompileError(ErrorKind::Truncated,
                           source + ": the PNG is cut short (its end is missing)");
    }
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr))
        fail("cannot decode");
    png_image_free(&image);
    return out;
}

RgbaImage decodeJpeg(std::span<const unsigned char> bytes, const std::string& source) {
    std::unique_ptr<LevelcJpeg, void (*)(LevelcJpeg*)> j(
        levelcJpegOpen(bytes.data(), bytes.size(), kMaxJpegScans), levelcJpegClose);
    if (!j) throw std::bad_alloc();
    auto fail = [&]() {
        const bool cut = !complete(bytes, ImageFormat::Jpeg);
        throw CompileError(cut ? ErrorKind::Truncated : ErrorKind::Malformed,
                           source + ": " + (cut ? "a cut-short JPEG (" : "a damaged JPEG (") +
                               levelcJpegMessage(j.get()) + ")");
    };
    unsigned w = 0, h = 0;
    if (!levelcJpegHeader(j.get(), &w, &h)) fail();
    // The size is known from the header: refused before anything is decoded.
    checkSize(source, w, h);
    if (!complete(bytes, ImageFormat::Jpeg))
        throw CompileError(ErrorKind::Truncated,
                           source + ": the JPEG is cut short (its end is missing)");
    if (!levelcJpegStart(j.get(), &w, &h)) fail();
    RgbaImage out;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.pixels.resize(static_cast<size_t>(w) * h * 4);
    if (!levelcJpegPixels(j.get(), out.pixels.data(), static_cast<size_t>(w) * 4)) fail();
    return out;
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
    if (format == ImageFormat::Png) return decodePng(bytes, sourceName);
    if (format == ImageFormat::Jpeg) return decodeJpeg(bytes, sourceName);
    throw CompileError(ErrorKind::NotAnImage, sourceName + ": not a PNG or JPEG image");
}

}  // namespace levelc
