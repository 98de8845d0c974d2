#pragma once
// Text: UTF-8 text (Chinese included) drawn inside its rectangle with one of
// nine alignments, optional outline and shadow, word/character wrapping and an
// optional best fit that shrinks the size until the text fits. Sizes are in
// canvas units; glyphs are rendered at the screen's pixel size so they stay sharp.

#include <cstddef>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextRasterizer.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    // The longest text a template may give (the game's are under 30 bytes): one
    // of megabytes would take seconds and gigabytes to draw.
    static constexpr size_t kMaxTemplateBytes = 4096;

    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    int fontStyle = 0;  // 0 normal, 1 bold, 2 italic, 3 both
    float lineSpacing = 1.0f;
    bool wrap = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 300;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 2;
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{2, -2};
    std::string font;  // font file; empty: the default CJK font

    Text() = default;
    Text(const Text& o) = default;

    void setText(std::string t) { text = std::move(t); }
    // The font size actually drawn (after best fit), in canvas units.
    int resolvedFontSize() const;

    void drawUi(UiDrawContext& ctx, const RectTransform::Placement& placement) override;

  private:
    TextStyle styleFor(float scale, int size, float wrapWidth) const;
    int fitSize(float scale, const Rect& rect) const;
    mutable int lastSize_ = 0;
};

}  // namespace engine
