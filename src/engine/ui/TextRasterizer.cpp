/*
 * Lays out styled text and renders it into textures with SDL_ttf, keeping opened fonts and
 * finished textures in one process-wide FontState. render() resolves the font path, then looks for
 * a texture under a key made from the style; on a miss it opens the font, breaks the lines in
 * layout() and draws shadow, outline and fill into one surface. measure() takes the same lines but
 * draws nothing. The shared state has no lock, so calls must not overlap between threads.
 */
#include "engine/ui/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/host/Host.h"
#include "engine/ui/LineBreaker.h"

namespace engine {

namespace {

struct FontState {
    std::string overridePath;
    std::string resolved;
    bool looked = false;
    // Keyed by path, pixel size, style bits and outline. Style and outline are set on the font
    // object itself, so each combination needs its own handle.
    std::map<std::tuple<std::string, int, int, int>, TTF_Font*> fonts;
    std::map<std::string, bool> reported;
    // The number beside the texture is the tick of its last use, which decides what is dropped
    // when the cache is full.
    std::unordered_map<std::string, std::pair<std::shared_ptr<Texture>, uint64_t>> cache;
    uint64_t tick = 0;

    // The text library stays up for the whole process, so the cached fonts can be
    // closed here, at exit, before it goes down.
    ~FontState() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        fonts.clear();
        if (TTF_WasInit()) TTF_Quit();
        // The font lookup's configuration and caches go with it.
        host::releaseFontLookup();
    }
};
FontState& fs() {
    static FontState s;
    return s;
}

constexpr size_t kCacheLimit = 512;

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        EngineLog::error(std::string("the font library could not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

int textWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    // A failed measurement counts as width 0, like empty text.
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

SDL_Color sdl(Color c) {
    // Clamping comes first so that channels outside 0..1 do not overflow the byte; 0.5 becomes
    // 127.5 + 0.5 = 128.
    auto u = [](float v) { return static_cast<Uint8>(clampf(v, 0, 1) * 255.0f + 0.5f); };
    return {u(c.r), u(c.g), u(c.b), u(c.a)};
}

// Holds every style field that render() draws from; a new one has to be added here, or a texture
// made with another value would be returned. Colors enter as bytes, so shades that round alike
// share an entry. The text comes last since it may contain the separator itself.
std::string keyOf(const TextStyle& s, const std::string& path) {
    std::ostringstream k;
    SDL_Color c = sdl(s.color), o = sdl(s.outlineColor), h = sdl(s.shadowColor);
    k << path << '|' << s.pixelSize << '|' << s.fontStyle << '|' << s.outline << '|' << s.wrapWidth
      << '|' << s.horizontalAlign << '|' << s.lineSpacing << '|' << int(c.r) << ',' << int(c.g)
      << ',' << int(c.b) << ',' << int(c.a) << '|' << int(o.r) << ',' << int(o.g) << ',' << int(o.b)
      << ',' << int(o.a) << '|' << s.shadowOffset.x << ',' << s.shadowOffset.y << ',' << int(h.r)
      << ',' << int(h.g) << ',' << int(h.b) << ',' << int(h.a) << '|' << s.text;
    return k.str();
}

}  // namespace

// A path given to setFontPath wins over BRISKO_FONT, and that over the host's lookup.
const std::string& TextRasterizer::defaultFontPath() {
    FontState& st = fs();
    if (!st.overridePath.empty()) return st.overridePath;
    if (!st.looked) {
        // Set before the search, so a failed one is neither repeated nor logged again.
        st.looked = true;
        if (const char* env = std::getenv("BRISKO_FONT"); env && *env) {
            st.resolved = env;
            if (!std::filesystem::exists(st.resolved))
                EngineLog::error("BRISKO_FONT names a font file that does not exist: " +
                                 st.resolved);
        } else {
            st.resolved = host::cjkFontPath();
            if (st.resolved.empty())
                EngineLog::error(
                    "no font with Chinese characters was found (install fonts-wqy-microhei or set "
                    "BRISKO_FONT)");
        }
    }
    return st.resolved;
}

void TextRasterizer::setFontPath(std::string path) {
    fs().overridePath = std::move(path);
    // Just the textures go; opened fonts stay, as their key holds the path.
    clearCache();
}

TTF_Font* TextRasterizer::font(const std::string& path, int pixelSize, int fontStyle, int outline) {
    if (path.empty() || pixelSize <= 0 || !ensureTtf()) return nullptr;
    FontState& st = fs();
    auto key = std::make_tuple(path, pixelSize, fontStyle, outline);
    if (auto it = st.fonts.find(key); it != st.fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        // The failure is not cached, so a later call tries to open the file again, but the error
        // is logged once per path, whatever the size.
        if (!st.reported[path])
            EngineLog::error("cannot open the font " + path + ": " + TTF_GetError());
        st.reported[path] = true;
        return nullptr;
    }
    int ttfStyle =
        ((fontStyle & 1) ? TTF_STYLE_BOLD : 0) | ((fontStyle & 2) ? TTF_STYLE_ITALIC : 0);
    TTF_SetFontStyle(f, ttfStyle);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    st.fonts[key] = f;
    return f;
}

std::vector<std::string> TextRasterizer::layout(const TextStyle& style) {
    std::vector<std::string> lines;
    const std::string& path = style.fontPath.empty() ? defaultFontPath() : style.fontPath;
    TTF_Font* f = font(path, style.pixelSize, style.fontStyle);
    std::istringstream in(style.text);
    std::string para;
    while (std::getline(in, para)) {
        // getline leaves the carriage return of a Windows line ending on the paragraph.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (style.wrapWidth <= 0 || !f) {
            lines.push_back(para);
            continue;
        }
        for (auto& line : breakLines(para, style.wrapWidth,
                                     [f](const std::string& s) { return textWidth(f, s); }))
            lines.push_back(std::move(line));
    }
    // getline gives no empty last line after a final newline: an "a" followed by a newline yields
    // one line, and this adds the second, empty one.
    if (!style.text.empty() && style.text.back() == '\n') lines.emplace_back();
    return lines;
}

Vec2 TextRasterizer::measure(const TextStyle& style) {
    const std::string& path = style.fontPath.empty() ? defaultFontPath() : style.fontPath;
    TTF_Font* f = font(path, style.pixelSize, style.fontStyle);
    if (!f) return {};
    auto lines = layout(style);
    int w = 0;
    for (auto& l : lines) w = std::max(w, textWidth(f, l));
    float skip = static_cast<float>(TTF_FontLineSkip(f)) * style.lineSpacing;
    // Three lines with a skip of 50 and a font height of 46 measure 2 * 50 + 46 = 146: the last
    // line adds its height, not a skip. The margins for outline and shadow are left out.
    float h = lines.empty() ? 0
                            : skip * static_cast<float>(lines.size() - 1) +
                                  static_cast<float>(TTF_FontHeight(f));
    return {static_cast<float>(w), h};
}

std::shared_ptr<Texture> TextRasterizer::render(const TextStyle& style) {
    if (style.text.empty()) return nullptr;
    FontState& st = fs();
    const std::string& path = style.fontPath.empty() ? defaultFontPath() : style.fontPath;
    std::string key = keyOf(style, path);
    ++st.tick;
    if (auto it = st.cache.find(key); it != st.cache.end()) {
        // A hit renews the tick, so texts still being drawn are not the first to be dropped.
        it->second.second = st.tick;
        return it->second.first;
    }
    TTF_Font* f = font(path, style.pixelSize, style.fontStyle);
    if (!f) return nullptr;
    TTF_Font* fo =
        style.outline > 0 ? font(path, style.pixelSize, style.fontStyle, style.outline) : nullptr;

    auto lines = layout(style);
    int pad = style.outline;
    // The style's offset has y up and the surface has y down, hence the sign change: (2, -2)
    // becomes 2 right and 2 down.
    int sx = static_cast<int>(std::lround(style.shadowOffset.x)),
        sy = static_cast<int>(-std::lround(style.shadowOffset.y));
    bool shadow = sx != 0 || sy != 0;
    int blockW = 0;
    for (auto& l : lines) blockW = std::max(blockW, textWidth(f, l));
    int skip =
        static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(f)) * style.lineSpacing));
    int blockH = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(f);
    int W = blockW + 2 * pad + std::abs(sx), H = blockH + 2 * pad + std::abs(sy);
    if (W <= 0 || H <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    // A shadow to the left or above needs room there: with sx = -3 the text starts at 3 and its
    // shadow at 0.
    int ox = std::max(0, -sx), oy = std::max(0, -sy);

    auto blit = [&](TTF_Font* which, const std::string& line, Color c, int x, int y) {
        if (line.empty()) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(which, line.c_str(), sdl(c));
        if (!s) return;
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{x, y, s->w, s->h};
        SDL_BlitSurface(s, nullptr, out, &dst);
        SDL_FreeSurface(s);
    };
    // Later passes cover earlier ones: shadow, outline, fill. The outlined font's image is larger
    // by the outline on each side, so drawn without pad it surrounds the fill, which is drawn at
    // pad.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0 && !shadow) continue;
        if (pass == 1 && !fo) continue;
        for (size_t i = 0; i < lines.size(); ++i) {
            int lw = textWidth(f, lines[i]);
            int x = style.horizontalAlign == 1   ? (blockW - lw) / 2
                    : style.horizontalAlign == 2 ? blockW - lw
                                                 : 0;
            int y = static_cast<int>(i) * skip;
            if (pass == 0)
                blit(fo ? fo : f, lines[i], style.shadowColor, ox + x + sx + (fo ? 0 : pad),
                     oy + y + sy + (fo ? 0 : pad));
            if (pass == 1) blit(fo, lines[i], style.outlineColor, ox + x, oy + y);
            if (pass == 2) blit(f, lines[i], style.color, ox + x + pad, oy + y + pad);
        }
    }
    auto tex = std::make_shared<Texture>(out);
    if (st.cache.size() >= kCacheLimit) {
        // Drop the older half; texts that are still shown come back on their next draw.
        std::vector<uint64_t> ticks;
        for (auto& [k, v] : st.cache) ticks.push_back(v.second);
        std::nth_element(ticks.begin(), ticks.begin() + static_cast<long>(ticks.size() / 2),
                         ticks.end());
        // Each render has its own tick, so at 512 entries index 256 splits them evenly: 256 go,
        // 256 stay, and the new texture makes 257.
        uint64_t cut = ticks[ticks.size() / 2];
        for (auto it = st.cache.begin(); it != st.cache.end();)
            it = it->second.second < cut ? st.cache.erase(it) : std::next(it);
    }
    st.cache[key] = {tex, st.tick};
    return tex;
}

size_t TextRasterizer::cacheSize() {
    return fs().cache.size();
}
void TextRasterizer::clearCache() {
    fs().cache.clear();
}

}  // namespace engine
