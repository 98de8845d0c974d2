#pragma once
// TextRasterizer: finds the UI font (a CJK-capable font through fontconfig,
// "WenQuanYi Micro Hei" for zh-cn, overridable by the BRISKO_FONT environment
// variable or setFontPath), lays UTF-8 text out in lines (LineBreaker: between
// words and between CJK characters, never putting a closing mark at a line's
// start or an opening one at its end) and renders it, with optional outline and
// shadow, into textures cached by everything that shapes them.

#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextStyle {
    std::string text;
    int pixelSize = 32;
    Color color = Color::white();
    int fontStyle = 0;  // 0 normal, 1 bold, 2 italic, 3 bold and italic
    int outline = 0;    // pixels
    Color outlineColor = Color::black();
    Vec2 shadowOffset{0, 0};  // pixels, y up; zero: no shadow
    Color shadowColor{0, 0, 0, 0.5f};
    int wrapWidth = 0;        // pixels; 0: break only at newlines
    int horizontalAlign = 0;  // 0 left, 1 centre, 2 right (lines within the block)
    float lineSpacing = 1.0f;
    std::string fontPath;  // empty: the default font
};

class TextRasterizer {
  public:
    // The default font file; empty (with one error line) when none can be found.
    static const std::string& defaultFontPath();
    static void setFontPath(std::string path);
    // An open font, or nullptr (with one error line naming the file) when it cannot be read.
    static TTF_Font* font(const std::string& path, int pixelSize, int fontStyle = 0,
                          int outline = 0);

    // The lines the text breaks into.
    static std::vector<std::string> layout(const TextStyle& style);
    // Size in pixels of the rendered block (without outline and shadow).
    static Vec2 measure(const TextStyle& style);
    // The rendered text; nullptr for empty text or without a font. Cached.
    static std::shared_ptr<Texture> render(const TextStyle& style);
    static size_t cacheSize();
    static void clearCache();
};

}  // namespace engine
