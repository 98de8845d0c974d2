// Why a picture cannot become a level. Every refusal carries one kind, which a
// caller can put into its own words (in any language), and an English detail
// naming the file and, where there is one, the element and attribute.
#pragma once

#include <stdexcept>
#include <string>

namespace levelc {

enum class ErrorKind {
    NotAnImage,         // neither SVG, PNG nor JPEG
    Truncated,          // an image file cut short
    Malformed,          // broken XML, path data, numbers, colours or image data
    TooBig,             // more bytes than a picture may have
    TooManyShapes,      // more elements or shapes than can be compiled in time
    TooManySegments,    // more path segments than can be compiled in time
    TooManyPixels,      // an image larger than can be decoded in time and memory
    EmptyViewBox,       // a viewBox of zero or negative size, or too small to draw
    ExternalReference,  // a reference to another file or to the network
    NoUsableShapes,     // nothing the game can draw
    TooManyPieces,      // more pieces than a level may have, even at the coarsest cells
    NotARegularFile,    // a directory, FIFO, device or a link to one
    Unreadable,         // missing, unreadable, or failing while read
    Cancelled,          // the progress callback asked to stop
};

// A short stable name for the kind ("too-many-pixels"), for logs and tests.
const char* errorKindName(ErrorKind kind);

class CompileError : public std::runtime_error {
  public:
    CompileError(ErrorKind k, const std::string& what) : std::runtime_error(what), kind(k) {}
    ErrorKind kind;
};

}  // namespace levelc
