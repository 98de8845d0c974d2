#include "engine/ui/LineBreaker.h"

namespace engine {

namespace {

struct CodePoint {
    char32_t cp;
    size_t at;  // byte offset
};

std::vector<CodePoint> decode(std::string_view s) {
    std::vector<CodePoint> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + len > s.size()) len = s.size() - i;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({cp, i});
        i += len;
    }
    return out;
}

bool isSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t';
}

// Ideographs, kana, hangul and full-width forms: a line may break on either side.
bool isWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Marks that belong to what comes before them.
constexpr std::u32string_view kClosing =
    U"!),.:;?]}%"
    U"、。，．！？；：）］｝〕〉》」』】〙〗〟’”｠»・ー"
    U"ヽヾゝゞ々〻゠〜～‼⁇⁈⁉…‥％℃°"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ";
// Marks that belong to what comes after them.
constexpr std::u32string_view kOpening = U"([{（［｛〔〈《「『【〘〖〝‘“｟«＄￥£";
// Marks that are written in pairs and not split.
constexpr std::u32string_view kPaired = U"—…‥";

bool in(std::u32string_view set, char32_t cp) {
    return set.find(cp) != std::u32string_view::npos;
}

bool mayStartLine(char32_t cp) {
    return !in(kClosing, cp);
}

bool mayEndLine(char32_t cp) {
    return !in(kOpening, cp);
}

// Whether a line may break just before code point i.
bool breakBefore(const std::vector<CodePoint>& cps, size_t i) {
    if (i == 0 || isSpace(cps[i].cp) || !mayStartLine(cps[i].cp)) return false;
    const char32_t prev = cps[i - 1].cp;
    // An opening mark holds on to what follows it, across spaces too.
    for (size_t j = i; j-- > 0;) {
        if (isSpace(cps[j].cp)) continue;
        if (!mayEndLine(cps[j].cp)) return false;
        break;
    }
    if (isSpace(prev)) return true;
    if (prev == cps[i].cp && in(kPaired, prev)) return false;
    // Runs of other text are words; CJK breaks between characters.
    return isWide(prev) || isWide(cps[i].cp) || in(kPaired, prev) || in(kPaired, cps[i].cp);
}

std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

}  // namespace

std::vector<std::string> breakLines(std::string_view paragraph, int width,
                                    const TextWidth& measure) {
    const std::vector<CodePoint> cps = decode(paragraph);
    // The pieces between break opportunities, each with the spaces that end it.
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 1; i <= cps.size(); ++i)
        if (i == cps.size() || breakBefore(cps, i)) {
            const size_t from = cps[start].at;
            const size_t to = i == cps.size() ? paragraph.size() : cps[i].at;
            pieces.emplace_back(paragraph.substr(from, to - from));
            start = i;
        }

    std::vector<std::string> lines;
    std::string line;
    for (const std::string& piece : pieces) {
        if (!trimEnd(line).empty() && measure(trimEnd(line + piece)) > width) {
            lines.push_back(trimEnd(std::move(line)));
            line.clear();
        }
        line += piece;
    }
    lines.push_back(trimEnd(std::move(line)));
    return lines;
}

}  // namespace engine
