#pragma once
// Device facts the game asks for: screen size and safe area, the system
// language, and a seedable uniform random source.

#include <cstdint>
#include <string>

#include "engine/Math.h"

namespace engine {

// Pixel rectangle; y grows upwards from the bottom of the screen.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Screen {
  public:
    static int width() { return s().w; }
    static int height() { return s().h; }
    // The part of the screen not covered by notches or rounded corners.
    static PixelRect safeArea() {
        return {0, static_cast<float>(s().bottom), static_cast<float>(s().w),
                static_cast<float>(s().h - s().top - s().bottom)};
    }
    static void setSize(int w, int h) {
        s().w = w;
        s().h = h;
    }
    // Insets of the safe area from the top and bottom edges, in pixels.
    static void setSafeInsets(int top, int bottom) {
        s().top = top;
        s().bottom = bottom;
    }
    static int safeTop() { return s().top; }
    static int safeBottom() { return s().bottom; }

  private:
    struct State {
        int w = 540, h = 960, top = 0, bottom = 0;
    };
    static State& s() {
        static State st;
        return st;
    }
};

enum class SystemLanguage {
    Unknown,
    ChineseSimplified,
    ChineseTraditional,
    Chinese,
    English,
    Japanese,
    Korean,
    French,
    German,
    Spanish,
    Russian,
    Portuguese,
    Italian
};

class Device {
  public:
    // From the locale (LC_ALL, LC_MESSAGES, LANG), unless overridden.
    static SystemLanguage systemLanguage();
    static void overrideLanguage(SystemLanguage lang);
    static SystemLanguage languageFromLocale(const std::string& locale);
};

// Uniform random numbers from one seedable generator (xoshiro-style, portable
// results for a given seed).
class Random {
  public:
    static void seed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    static float range(float min, float max);
    // Float in [0, 1].
    static float value();
    static uint64_t next();
};

}  // namespace engine
