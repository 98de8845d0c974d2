#pragma once
// Number helpers of the framework: compact thousand/million texts (written with a
// decimal comma), rounding down to a step, and signed roots.

#include <cstdint>
#include <string>

namespace Vorn::Core {

class MathfHelper {
  public:
    // 2 345 678 -> "2,34 M", 1 500 -> "1,5 K", 999 -> "999".
    static std::string KMFormart2Vriant(float value);
    // 2 345 678 -> "2,34M", 1 500 -> "1,5K".
    static std::string KMFormart2(float value);
    // 2 345 678 -> "2,3M", 1 500 -> "1,5K".
    static std::string KMFormart1(float value);
    // 2 345 678 -> "2M", 1 500 -> "1K".
    static std::string KMFormart0(float value);

    // value * mult rounded down to a multiple of Section. Throws engine::InvalidArgument
    // for a Section of 0 or a result outside the 32-bit range.
    static std::int32_t NumFormat(float value, float mult, std::int32_t Section);

    // The intensity-th root of |d| with d's sign.
    static float Root(float d, float intensity);
};

}  // namespace Vorn::Core
