#pragma once
// Small helpers the screens share: a localized text by key name, and setting a
// text widget that may be missing from a window.

#include <string>

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "framework/Game.h"
#include "media/LocalizeMgr.h"

namespace ScreenText {

inline std::string localized(LocalizeKey key) {
    auto* mgr = Game::GetMgr<Brisko::LocalizeMgr>();
    return mgr ? mgr->GetByKey(key) : std::string(Brisko::LocalizeMgr::kNotFound);
}

// A text of the string table by its key name, for texts beyond LocalizeKey's.
inline std::string localized(const std::string& key) {
    auto* mgr = Game::GetMgr<Brisko::LocalizeMgr>();
    return mgr ? mgr->GetByKey(key) : std::string(Brisko::LocalizeMgr::kNotFound);
}

// `pattern` with "{0}" replaced by `value`.
inline std::string format(std::string pattern, const std::string& value) {
    if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

// `pattern` with "{0}" and "{1}" replaced by `first` and `second`.
inline std::string format(std::string pattern, const std::string& first,
                          const std::string& second) {
    pattern = format(std::move(pattern), first);
    if (auto at = pattern.find("{1}"); at != std::string::npos) pattern.replace(at, 3, second);
    return pattern;
}

// Seconds as minutes and seconds, "1:05".
inline std::string clock(float seconds) {
    const int whole = seconds > 0 ? static_cast<int>(seconds + 0.5f) : 0;
    const int s = whole % 60;
    return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

// `text` cut to at most `most` characters (UTF-8), with an ellipsis when cut.
inline std::string shortened(const std::string& text, size_t most) {
    size_t chars = 0, i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == most) return text.substr(0, i) + "...";
        ++chars;
    }
    return text;
}

inline void set(const engine::Ref<engine::Text>& widget, std::string text) {
    if (engine::Text* t = widget.get()) t->setText(std::move(text));
}

}  // namespace ScreenText
