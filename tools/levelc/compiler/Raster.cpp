#include "Raster.h"

// libjpeg's header needs the standard types declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "Budget.h"
#include "CompileError.h"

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

struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void jpegFail(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings (corrupt data the decoder works round) are not printed.
extern "C" void jpegQuiet(j_common_ptr, int) {}

extern "C" void jpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) {
        auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
        std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(e->jump, 1);
    }
}

RgbaImage decodeJpeg(std::span<const unsigned char> bytes, const std::string& source) {
    // Everything the error path touches is set up before setjmp and not
    // changed after it (the pixels live behind a pointer that stays put).
    auto out = std::make_unique<RgbaImage>();
    auto cinfo = std::make_unique<jpeg_decompress_struct>();
    auto errors = std::make_unique<JpegErrors>();
    auto progress = std::make_unique<jpeg_progress_mgr>();
    cinfo->err = jpeg_std_error(&errors->pub);
    errors->pub.error_exit = jpegFail;
    errors->pub.emit_message = jpegQuiet;
    errors->message[0] = 0;
    progress->progress_monitor = jpegProgress;
    if (setjmp(errors->jump)) {
        jpeg_destroy_decompress(cinfo.get());
        const bool cut = !complete(bytes, ImageFormat::Jpeg);
        throw CompileError(cut ? ErrorKind::Truncated : ErrorKind::Malformed,
                           source + ": " + (cut ? "a cut-short JPEG (" : "a damaged JPEG (") +
                               errors->message + ")");
    }
    jpeg_create_decompress(cinfo.get());
    cinfo->progress = progress.get();
    jpeg_mem_src(cinfo.get(), bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(cinfo.get(), TRUE);
    // The size is known from the header: refused (and the decoder let go)
    // before anything is decoded.
    try {
        checkSize(source, cinfo->image_width, cinfo->image_height);
        if (!complete(bytes, ImageFormat::Jpeg))
            throw CompileError(ErrorKind::Truncated,
                               source + ": the JPEG is cut short (its end is missing)");
    } catch (...) {
        jpeg_destroy_decompress(cinfo.get());
        throw;
    }
    cinfo->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(cinfo.get());
    out->width = static_cast<int>(cinfo->output_width);
    out->height = static_cast<int>(cinfo->output_height);
    out->pixels.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->pixels.data() + static_cast<size_t>(cinfo->output_scanline) *
                                                static_cast<size_t>(out->width) * 4;
        jpeg_read_scanlines(cinfo.get(), &row, 1);
    }
    jpeg_finish_decompress(cinfo.get());
    jpeg_destroy_decompress(cinfo.get());
    return std::move(*out);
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
