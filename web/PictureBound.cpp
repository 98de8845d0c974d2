// The page refuses a picture file larger than the compiler takes before it reads
// a byte of it (a file that size would only be read into memory to be refused).
// It asks the game's code for the bound, so the page and the compiler never
// disagree on it.

#include <emscripten.h>

#include "Budget.h"

extern "C" EMSCRIPTEN_KEEPALIVE double brisko_max_picture_bytes() {
    return static_cast<double>(levelc::kMaxPictureBytes);
}
