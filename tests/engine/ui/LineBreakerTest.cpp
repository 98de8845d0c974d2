// Line breaking: greedy lines at spaces and between CJK characters, with the
// CJK rules that keep closing marks off a line's start and opening marks off
// its end, on short strings measured in columns; then every shipped screen
// text, laid out in the real font at many widths.

#include "engine/ui/LineBreaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextRasterizer.h"

using namespace engine;

namespace {

// One column per ASCII character, two per any other (CJK characters and marks).
int columns(const std::string& s) {
    int w = 0;
    for (unsigned char c : s)
        if (c < 0x80)
            w += 1;
        else if ((c & 0xC0) != 0x80)
            w += 2;
    return w;
}

struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
};

TEST(LineBreaker, BreaksByTheCjkRulesInBothLanguages) {
    const Case cases[] = {
        // A closing mark takes the character before it down to the next line.
        {"一二三。", 6, {"一二", "三。"}},
        {"好的！", 4, {"好", "的！"}},
        {"揭开整幅图画！共 113 关。", 12, {"揭开整幅图", "画！共 113", "关。"}},
        // An opening mark goes down with what it opens.
        {"甲乙（丙）", 6, {"甲乙", "（丙）"}},
        {"他说：“好。”", 8, {"他说：", "“好。”"}},
        // Ellipses and dashes come in unbroken pairs.
        {"等一下……好", 6, {"等一", "下……", "好"}},
        {"甲——乙", 4, {"甲", "——", "乙"}},
        // Mixed: Latin words stay whole, CJK breaks around them, marks stay attached.
        {"点击Play开始", 6, {"点击", "Play开", "始"}},
        {"Hello, 世界！", 9, {"Hello, 世", "界！"}},
        {"Tap Go！", 6, {"Tap", "Go！"}},
        {"共 113 关。", 6, {"共 113", "关。"}},
        // English: at spaces only, the spaces dropped at the break.
        {"Drag to aim, release to shoot.", 12, {"Drag to aim,", "release to", "shoot."}},
        {"a  b", 1, {"a", "b"}},
        // What may not break overflows on a line of its own.
        {"Supercalifragilistic ok", 5, {"Supercalifragilistic", "ok"}},
        {"（好）请看", 4, {"（好）", "请看"}},
        {"（注意）请看", 4, {"（注", "意）", "请看"}},
        // Wide enough: one line; empty: one empty line.
        {"拖动瞄准，松手发射。", 40, {"拖动瞄准，松手发射。"}},
        {"", 5, {""}},
        {"   ", 5, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakLines(c.text, c.width, columns), c.lines)
            << "\"" << c.text << "\" at width " << c.width;
}

char32_t decodeAt(const std::string& s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len && i + k < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}
char32_t first(const std::string& s) {
    return decodeAt(s, 0);
}
char32_t last(const std::string& s) {
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return decodeAt(s, i);
}
// What a reader would not accept at a line's start or end.
bool closing(char32_t cp) {
    return std::u32string_view(U"，。！？、；：）」』】》”’…!,.?;:)%").find(cp) !=
           std::u32string_view::npos;
}
bool opening(char32_t cp) {
    return std::u32string_view(U"（「『【《“‘(").find(cp) != std::u32string_view::npos;
}
std::string withoutSpaces(std::string s) {
    std::erase(s, ' ');
    return s;
}

TEST(LineBreaker, ShippedTextsObeyTheRulesInTheRealFontAtEveryWidth) {
    ASSERT_FALSE(TextRasterizer::defaultFontPath().empty());
    std::ifstream in(std::filesystem::path(BRISKO_SOURCE_DIR) / "assets" / "_Configs" /
                     "StringLocalizationConfig.json");
    ASSERT_TRUE(in);
    const auto table = nlohmann::json::parse(in);
    int laidOut = 0, broken = 0;
    for (const auto& record : table.at("configs"))
        for (const char* lang : {"cn", "en"}) {
            const std::string text = record.value(lang, "");
            if (text.empty() || text.find('\n') != std::string::npos) continue;
            for (int width = 60; width <= 700; width += 9) {
                TextStyle style;
                style.text = text;
                style.pixelSize = 40;
                style.wrapWidth = width;
                const auto lines = TextRasterizer::layout(style);
                ++laidOut;
                std::string joined;
                for (size_t i = 0; i < lines.size(); ++i) {
                    const std::string& line = lines[i];
                    ASSERT_FALSE(line.empty()) << text << " at " << width;
                    joined += line;
                    if (i > 0) {
                        EXPECT_FALSE(closing(first(line)))
                            << "line starts with a closing mark: \"" << line << "\" of " << text
                            << " at " << width;
                    }
                    if (i + 1 < lines.size()) {
                        EXPECT_FALSE(opening(last(line)))
                            << "line ends with an opening mark: \"" << line << "\" of " << text
                            << " at " << width;
                    }
                }
                if (lines.size() > 1) ++broken;
                EXPECT_EQ(withoutSpaces(joined), withoutSpaces(text))
                    << "characters lost: " << text << " at " << width;
            }
        }
    EXPECT_GT(laidOut, 1000);
    EXPECT_GT(broken, 500) << "the widths should make most texts break";
}

}  // namespace
