/*
 * Fits the view and its safe insets into the window, picks a language from an override or the
 * environment, and draws random numbers. The size, safe-inset and aspect setters of Screen end in
 * update, which derives the view first and the insets from it. Integer and float draws advance one
 * shared generator, so an extra draw anywhere changes the later results for the same seed.
 */
#include "engine/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace engine {

WindowRect Screen::viewFor(int w, int h, float minAspect, float maxAspect) {
    WindowRect v{0, 0, std::max(0, w), std::max(0, h)};
    // An empty or negative size gives an empty view and keeps the division below away from zero.
    if (w <= 0 || h <= 0) return v;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (maxAspect > 0 && aspect > maxAspect) {
        // The full height is kept and the width cut: a 1000 x 500 window with a maximum ratio of 1
        // gets a view 500 wide at x = 250. At least one pixel always remains.
        v.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * maxAspect)));
        v.x = (w - v.width) / 2;
    } else if (minAspect > 0 && aspect < minAspect) {
        v.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) / minAspect)));
        v.y = (h - v.height) / 2;
    }
    return v;
}

void Screen::update() {
    State& st = s();
    st.view = viewFor(st.w, st.h, st.minAspect, st.maxAspect);
    // A notch reaches into the view only as far as it goes past the bar around it.
    st.viewTop = std::max(0, st.top - st.view.y);
    // The bracket is the height of the bar below the view. In a window 1000 high with a view 800
    // high at y = 100, that bar is 100, so a bottom inset of 130 covers 30 pixels of the view.
    st.viewBottom = std::max(0, st.bottom - (st.h - st.view.y - st.view.height));
}

namespace {
std::optional<SystemLanguage>& languageOverride() {
    static std::optional<SystemLanguage> lang;
    return lang;
}

struct Xoshiro {
    uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                     0x2545F4914F6CDD1Dull};
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t next() {
        uint64_t result = rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
    void seed(uint64_t v) {
        // splitmix64 spreads a small seed over the whole state
        for (auto& x : s) {
            v += 0x9E3779B97F4A7C15ull;
            uint64_t z = v;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            x = z ^ (z >> 31);
        }
    }
};

// Starts from seed 1, so a run that never seeds repeats the same sequence.
Xoshiro& gen() {
    static Xoshiro g = [] {
        Xoshiro x;
        x.seed(1);
        return x;
    }();
    return g;
}
}  // namespace

SystemLanguage Device::languageFromLocale(const std::string& locale) {
    auto starts = [&](const char* p) { return locale.rfind(p, 0) == 0; };
    if (starts("zh")) {
        // The region or script may stand anywhere after the prefix: "zh_TW.UTF-8" and "zh-Hant"
        // are traditional, "zh_CN" is simplified.
        if (locale.find("TW") != std::string::npos || locale.find("HK") != std::string::npos ||
            locale.find("Hant") != std::string::npos)
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    }
    if (starts("en") || locale == "C" || locale == "POSIX" || starts("C."))
        return SystemLanguage::English;
    if (starts("ja")) return SystemLanguage::Japanese;
    if (starts("ko")) return SystemLanguage::Korean;
    if (starts("fr")) return SystemLanguage::French;
    if (starts("de")) return SystemLanguage::German;
    if (starts("es")) return SystemLanguage::Spanish;
    if (starts("ru")) return SystemLanguage::Russian;
    if (starts("pt")) return SystemLanguage::Portuguese;
    if (starts("it")) return SystemLanguage::Italian;
    return SystemLanguage::Unknown;
}

SystemLanguage Device::systemLanguage() {
    if (languageOverride()) return *languageOverride();
    // The first variable that is set and not empty decides, even if its locale maps to Unknown;
    // English is used only when none is.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return languageFromLocale(v);
    return SystemLanguage::English;
}

void Device::overrideLanguage(SystemLanguage lang) {
    languageOverride() = lang;
}

void Random::seed(uint64_t s) {
    gen().seed(s);
}
uint64_t Random::next() {
    return gen().next();
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, because the distance between two ints can exceed the range of
    // int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps the distribution uniform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x;
    // Draws at or above the largest usable multiple of span are thrown away. For span 6 the limit
    // is UINT64_MAX - 3, which 6 divides evenly, so each remainder is equally likely.
    do x = gen().next();
    while (x >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(x % span));
}

float Random::value() {
    // Keeps the top 24 bits, which a float can hold exactly; dividing by the largest such number
    // makes both 0 and 1 reachable.
    return static_cast<float>(static_cast<double>(gen().next() >> 40) /
                              static_cast<double>((1ull << 24) - 1));
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace engine
