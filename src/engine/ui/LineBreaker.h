#pragma once
// LineBreaker: breaks one paragraph of UTF-8 text into lines no wider than a
// width, filling each line as far as it goes. Lines break at spaces (which
// hang at the line's end and are dropped), between CJK characters and between
// CJK and other text, following the usual CJK rules: closing punctuation
// (，。！？、；：）」』】》… and their Latin kin) never starts a line, opening
// punctuation (（「『【《“‘ and their Latin kin) never ends one, and a pair of
// dashes or ellipses stays together. The character before a closing mark moves
// down with it when the mark does not fit. A run that may not break and is
// wider than a line on its own keeps a line to itself and overflows it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Width of a piece of text, in whatever unit the wrap width is given in.
using TextWidth = std::function<int(const std::string&)>;

std::vector<std::string> breakLines(std::string_view paragraph, int width,
                                    const TextWidth& measure);

}  // namespace engine
