#pragma once
// ConfigText: the one-line text form of configuration records. Values print the
// way the tables' authoring tools print them: integers in decimal, floats in
// general form with up to seven significant digits (1 prints as 1, 0.5 as 0.5),
// booleans as True or False, and arrays as the label of their element type.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Vorn::ConfigText {

std::string Value(int32_t v);
std::string Value(uint32_t v);
std::string Value(int64_t v);
std::string Value(float v);
std::string Value(bool v);
std::string Value(const std::string& v);
std::string Value(const std::vector<int32_t>& v);
std::string Value(const std::vector<float>& v);

// Replaces {0}, {1}, ... in `pattern` by the given texts.
std::string Format(std::string_view pattern, std::initializer_list<std::string> args);

template <typename... A>
std::string Of(std::string_view pattern, const A&... values) {
    return Format(pattern, {Value(values)...});
}

}  // namespace Vorn::ConfigText
