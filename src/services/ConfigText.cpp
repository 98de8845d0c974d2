/*
 * Turns record fields into text and fills them into a numbered pattern. The Value overloads each
 * print one field type, and Format puts the resulting strings in the pattern's placeholders. No
 * state is kept between calls.
 */
#include "services/ConfigText.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace Vorn::ConfigText {

std::string Value(int32_t v) {
    return std::to_string(v);
}
std::string Value(uint32_t v) {
    return std::to_string(v);
}
std::string Value(int64_t v) {
    return std::to_string(v);
}

// NaN and the infinities are spelled out here because printf would give its own lowercase names.
// Seven significant digits can force an exponent: 16777216 comes out as 1.677722E+07.
std::string Value(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";  // no "-0"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string out = buf;
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

std::string Value(bool v) {
    return v ? "True" : "False";
}
std::string Value(const std::string& v) {
    return v;
}
std::string Value(const std::vector<int32_t>&) {
    return "System.Int32[]";
}
std::string Value(const std::vector<float>&) {
    return "System.Single[]";
}

// Works in one left-to-right pass, so braces inside an inserted text are not expanded again. A
// placeholder that is empty, not all digits or past the last argument stays as written: "{0}-{2}"
// with the texts a and b gives "a-{2}".
std::string Format(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                size_t index = 0;
                bool digits = true;
                for (size_t k = i + 1; k < close; ++k) {
                    if (!std::isdigit(static_cast<unsigned char>(pattern[k]))) {
                        digits = false;
                        break;
                    }
                    index = index * 10 + static_cast<size_t>(pattern[k] - '0');
                }
                if (digits && index < args.size()) {
                    out += *(args.begin() + index);
                    // Jumps to the closing brace; the loop's own increment then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace Vorn::ConfigText
