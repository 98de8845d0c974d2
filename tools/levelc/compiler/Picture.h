// The picture compiler's entry points: a picture's bytes (SVG, PNG or JPEG) in,
// a level template's JSON out, or a refusal the caller can word in its own
// language. Nothing here touches a window, a renderer or the file system except
// readPicture, which reads one file safely.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Budget.h"
#include "CompileError.h"
#include "Level.h"
#include "Photo.h"

namespace levelc {

struct PictureError {
    ErrorKind kind = ErrorKind::Malformed;
    // English, for logs and the tool: names the file and, where there is one,
    // the element and attribute ("cat.svg: <path> id=\"ear\": bad path data ...").
    std::string detail;
};

struct PictureOptions : CompileOptions {
    PhotoMethod photoMethod = PhotoMethod::Superpixels;
};

struct PictureResult {
    std::optional<PictureError> error;  // set when the picture was refused
    std::string json;                   // the level template, one line of JSON
    Json level;                         // the same, parsed
    std::vector<std::string> warnings;  // what could not be represented, named
    CompileStats stats;
    ImageFormat format = ImageFormat::Unknown;
    PhotoStats photo;  // for PNG and JPEG

    bool ok() const { return !error; }
};

// Compiles one picture. `fileName` names it in messages (and tells nothing
// about its format, which is read from the bytes). `progress`, when given, is
// called with the share done (0 to 1) as the work goes on; answering false
// stops it with ErrorKind::Cancelled. Never throws.
PictureResult compilePicture(std::span<const unsigned char> bytes, std::string_view fileName,
                             const PictureOptions& options,
                             const std::function<bool(float)>& progress = {});

struct PictureBytes {
    std::optional<PictureError> error;
    std::vector<unsigned char> bytes;
};

// Reads a picture file: only a regular file (or a link to one) of at most
// `maxBytes`; a directory, FIFO, device or socket is refused without being
// opened for reading, so this never blocks. Never throws.
PictureBytes readPicture(const std::string& path, std::size_t maxBytes = kMaxPictureBytes);

}  // namespace levelc
