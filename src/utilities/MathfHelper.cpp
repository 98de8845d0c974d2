#include "utilities/MathfHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include "engine/Errors.h"

namespace Vorn::Core {
namespace {

std::string withComma(std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// The shortest text that reads back as the same float, the way the platform writes a
// number: plain digits for everyday magnitudes, an exponent ("1E+20", "1E-05") beyond.
std::string floatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string scientific(buf, sci.ptr);
    const auto e = scientific.find('e');
    const int exponent = value == 0 ? 0 : std::stoi(scientific.substr(e + 1));
    if (exponent >= -5 && exponent < 15) {
        auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        return std::string(buf, fixed.ptr);
    }
    scientific[e] = 'E';
    return scientific;
}

// The three branches every compact text shares; `millionDiv`/`thousandDiv` are the
// divisors before the floor and `scale` the divisor after it.
std::string compact(float value, float millionDiv, float thousandDiv, float scale,
                    std::string_view suffixM, std::string_view suffixK) {
    std::string text;
    if (value > 1000000.0f) {
        text = floatText(std::floor(value / millionDiv) / scale);
        text += suffixM;
    } else if (value > 1000.0f) {
        text = floatText(std::floor(value / thousandDiv) / scale);
        text += suffixK;
    } else {
        text = floatText(value);
    }
    return withComma(std::move(text));
}

}  // namespace

std::string MathfHelper::KMFormart2Vriant(float value) {
    return compact(value, 10000.0f, 10.0f, 100.0f, " M", " K");
}

std::string MathfHelper::KMFormart2(float value) {
    return compact(value, 10000.0f, 10.0f, 100.0f, "M", "K");
}

std::string MathfHelper::KMFormart1(float value) {
    return compact(value, 100000.0f, 100.0f, 10.0f, "M", "K");
}

std::string MathfHelper::KMFormart0(float value) {
    return compact(value, 1000000.0f, 1000.0f, 1.0f, "M", "K");
}

std::int32_t MathfHelper::NumFormat(float value, float mult, std::int32_t Section) {
    if (Section == 0) throw engine::InvalidArgument("Section must not be 0.");
    const float steps = std::floor(value * mult / static_cast<float>(Section));
    const double result = static_cast<double>(steps) * Section;
    // Converting a float outside the int range is undefined, so it is refused instead.
    if (!std::isfinite(result) || result < std::numeric_limits<std::int32_t>::min() ||
        result > std::numeric_limits<std::int32_t>::max())
        throw engine::InvalidArgument("NumFormat result is outside the 32-bit range.");
    return static_cast<std::int32_t>(result);
}

float MathfHelper::Root(float d, float intensity) {
    if (d < 0) return -std::pow(-d, 1.0f / intensity);
    return std::pow(d, 1.0f / intensity);
}

}  // namespace Vorn::Core
