#pragma once
// How deeply a JSON text nests, found without parsing it. The JSON library copies
// and prints values recursively, so input nested deeper than any real file (a
// damaged or hostile one) is refused before it is parsed rather than allowed to
// exhaust the stack.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Far deeper than any template, table or settings file the game reads.
inline constexpr size_t kMaxJsonDepth = 1000;

// The deepest nesting of arrays and objects in `text` (strings are skipped).
inline size_t jsonDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Empty when `text` nests within the limit, else why it is refused.
inline std::string jsonDepthError(std::string_view text, size_t limit = kMaxJsonDepth) {
    if (jsonDepth(text) <= limit) return {};
    return "arrays and objects nest more than " + std::to_string(limit) + " levels deep";
}

}  // namespace engine
