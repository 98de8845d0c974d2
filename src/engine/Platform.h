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

// Pixel rectangle of the window; y grows downwards from its top-left corner.
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The screen the game lays out in and draws to. On a phone that is the whole display;
// in a window of any other shape it is the view: the largest centred part of the
// window whose width-to-height ratio lies in the allowed range (pillarboxed on a wide
// window, letterboxed on a very tall one). Everything that asks for the screen's size,
// safe area and pixels gets the view's; only the window layer (drawing the surround,
// mapping the pointer) deals in window pixels.
class Screen {
  public:
    static int width() { return s().view.width; }
    static int height() { return s().view.height; }
    // The part of the view not covered by notches or rounded corners.
    static PixelRect safeArea() {
        return {0, static_cast<float>(safeBottom()), static_cast<float>(width()),
                static_cast<float>(height() - safeTop() - safeBottom())};
    }
    // Insets of the safe area from the view's top and bottom edges, in pixels.
    static int safeTop() { return s().viewTop; }
    static int safeBottom() { return s().viewBottom; }

    // The window's drawable size in pixels, and where the view lies in it.
    static int windowWidth() { return s().w; }
    static int windowHeight() { return s().h; }
    static WindowRect view() { return s().view; }
    static Vec2 windowToView(Vec2 p) {
        return {p.x - static_cast<float>(s().view.x), p.y - static_cast<float>(s().view.y)};
    }
    static Vec2 viewToWindow(Vec2 p) {
        return {p.x + static_cast<float>(s().view.x), p.y + static_cast<float>(s().view.y)};
    }

    // The window's size in pixels; the view follows.
    static void setSize(int w, int h) {
        s().w = w;
        s().h = h;
        update();
    }
    // Unsafe insets of the window (the device's notch and home bar), in pixels.
    static void setSafeInsets(int top, int bottom) {
        s().top = top;
        s().bottom = bottom;
        update();
    }
    // Allowed width-to-height ratios of the view; 0 and 0 allow any.
    static void setAspectRange(float minAspect, float maxAspect) {
        s().minAspect = minAspect;
        s().maxAspect = maxAspect;
        update();
    }
    static float minAspect() { return s().minAspect; }
    static float maxAspect() { return s().maxAspect; }

    // Strips of the view, in pixels from its top and bottom edges, that the platform's
    // own overlays take (an ad banner). Layouts keep their controls clear of them.
    static void setCoveredInsets(int top, int bottom) {
        s().coveredTop = top;
        s().coveredBottom = bottom;
    }
    static int coveredTop() { return s().coveredTop; }
    static int coveredBottom() { return s().coveredBottom; }

    // The view of a window of w x h pixels under the given ratio range.
    static WindowRect viewFor(int w, int h, float minAspect, float maxAspect);

  private:
    struct State {
        int w = 540, h = 960, top = 0, bottom = 0;
        float minAspect = 0, maxAspect = 0;
        WindowRect view{0, 0, 540, 960};
        int viewTop = 0, viewBottom = 0;
        int coveredTop = 0, coveredBottom = 0;
    };
    static State& s() {
        static State st;
        return st;
    }
    static void update();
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
