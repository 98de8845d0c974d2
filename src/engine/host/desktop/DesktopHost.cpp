// The desktop process: the engine loops itself, files are storage, and the
// fonts are found through fontconfig.

#include <fontconfig/fontconfig.h>

#include "engine/host/Host.h"

namespace engine::host {

namespace {
// Set once FcInit has succeeded, so that releaseFontLookup calls FcFini only after a lookup really
// started fontconfig.
bool g_fontconfigUp = false;

std::string fontconfigLookup(const char* pattern) {
    if (!FcInit()) return {};
    g_fontconfigUp = true;
    std::string out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        // FcFontMatch returns the closest font it has, even one that lacks the requested language,
        // so the match counts only if its character set holds this common Chinese character.
        bool cjk = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
                   FcCharSetHasChar(chars, 0x4E2D);  // 中
        // The file string belongs to the matched pattern, so it is copied into out before the
        // pattern is destroyed.
        if (cjk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            out = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}
}  // namespace

bool runFrameLoop(Engine&) {
    return false;
}

bool placesWindow() {
    return false;
}

bool canQuit() {
    return true;
}

bool picksFiles() {
    return false;
}

void settingsStored() {}

std::string cjkFontPath() {
    std::string path = fontconfigLookup("WenQuanYi Micro Hei:lang=zh-cn");
    // Without a usable match for the named font, settle for whichever font fontconfig ranks best
    // for the language.
    if (path.empty()) path = fontconfigLookup(":lang=zh-cn");
    return path;
}

void releaseFontLookup() {
    if (g_fontconfigUp) FcFini();
    g_fontconfigUp = false;
}

}  // namespace engine::host
