#include "Picture.h"

#include <new>

#include "CompileError.h"
#include "PictureFile.h"
#include "Raster.h"
#include "SvgDocument.h"
#include "shapes/LevelLimits.h"

namespace levelc {

const char* errorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::NotAnImage:
            return "not-an-image";
        case ErrorKind::Truncated:
            return "truncated";
        case ErrorKind::Malformed:
            return "malformed";
        case ErrorKind::TooBig:
            return "too-big";
        case ErrorKind::TooManyShapes:
            return "too-many-shapes";
        case ErrorKind::TooManySegments:
            return "too-many-segments";
        case ErrorKind::TooManyPixels:
            return "too-many-pixels";
        case ErrorKind::EmptyViewBox:
            return "empty-viewbox";
        case ErrorKind::ExternalReference:
            return "external-reference";
        case ErrorKind::NoUsableShapes:
            return "no-usable-shapes";
        case ErrorKind::TooManyPieces:
            return "too-many-pieces";
        case ErrorKind::NotARegularFile:
            return "not-a-regular-file";
        case ErrorKind::Unreadable:
            return "unreadable";
        case ErrorKind::Cancelled:
            return "cancelled";
    }
    return "malformed";
}

PictureResult compilePicture(std::span<const unsigned char> bytes, std::string_view fileName,
                             const PictureOptions& options,
                             const std::function<bool(float)>& progress) {
    PictureResult out;
    const std::string name(fileName);
    // Reading takes about the first third of the time, cutting the rest.
    auto step = [&](float share) {
        if (progress && !progress(share))
            throw CompileError(ErrorKind::Cancelled, name + ": cancelled");
    };
    try {
        if (bytes.size() > kMaxPictureBytes)
            throw CompileError(ErrorKind::TooBig, name + ": more than " +
                                                      std::to_string(kMaxPictureBytes >> 20) +
                                                      " MB; a picture file may have at most that");
        if (bytes.empty()) throw CompileError(ErrorKind::NotAnImage, name + ": the file is empty");
        out.format = sniffFormat(bytes);
        step(0.0f);
        Artwork art;
        switch (out.format) {
            case ImageFormat::Svg:
                art = readSvg(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    name);
                break;
            case ImageFormat::Png:
            case ImageFormat::Jpeg: {
                const RgbaImage img = decodeRaster(bytes, out.format, name);
                step(0.15f);
                art = photoArtwork(img, options.photoMethod, name, &out.photo);
                break;
            }
            case ImageFormat::Unknown:
                throw CompileError(ErrorKind::NotAnImage,
                                   name + ": not an SVG, PNG or JPEG picture");
        }
        step(0.3f);
        out.warnings = std::move(art.warnings);
        try {
            out.level = compileLevel(art, options, &out.stats, [&](float share) {
                return !progress || progress(0.3f + 0.65f * share);
            });
        } catch (const CompileError& e) {
            throw CompileError(e.kind, name + ": " + e.what());
        }
        for (const std::string& w : out.stats.warnings) out.warnings.push_back(name + ": " + w);
        out.json = out.level.dump();
        if (out.json.size() > LevelLimits::kMaxFileBytes)
            throw CompileError(ErrorKind::TooBig, name + ": the level would take " +
                                                      std::to_string(out.json.size() >> 10) +
                                                      " KB, more than a level file may");
        step(1.0f);
    } catch (const CompileError& e) {
        out.error = PictureError{e.kind, e.what()};
    } catch (const std::bad_alloc&) {
        out.error = PictureError{ErrorKind::TooBig, name + ": not enough memory to compile it"};
    } catch (const std::exception& e) {
        out.error = PictureError{ErrorKind::Malformed, name + ": " + e.what()};
    }
    if (out.error) {
        out.json.clear();
        out.level = Json();
    }
    return out;
}

PictureBytes readPicture(const std::string& path, std::size_t maxBytes) {
    PictureBytes out;
    try {
        out.bytes = readPictureFile(path, maxBytes);
    } catch (const CompileError& e) {
        out.error = PictureError{e.kind, e.what()};
    } catch (const std::bad_alloc&) {
        out.error = PictureError{ErrorKind::TooBig, path + ": not enough memory to read it"};
    }
    return out;
}

}  // namespace levelc
