/*
 * Translates in two separate steps: languageCodeOf turns the engine's language into a numeric
 * code, and tableLanguageOf narrows that code to one of the two languages with texts. A device set
 * to Traditional Chinese goes to 41 and then 6, while French goes to 14 and then 10.
 */
#include "media/LanguageCode.h"

LanguageCode languageCodeOf(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    switch (language) {
        case L::Chinese:
            return LanguageCode::Chinese;
        case L::ChineseSimplified:
            return LanguageCode::ChineseSimplified;
        case L::ChineseTraditional:
            return LanguageCode::ChineseTraditional;
        case L::English:
            return LanguageCode::English;
        case L::Japanese:
            return LanguageCode::Japanese;
        case L::Korean:
            return LanguageCode::Korean;
        case L::French:
            return LanguageCode::French;
        case L::German:
            return LanguageCode::German;
        case L::Spanish:
            return LanguageCode::Spanish;
        case L::Russian:
            return LanguageCode::Russian;
        case L::Portuguese:
            return LanguageCode::Portuguese;
        case L::Italian:
            return LanguageCode::Italian;
        case L::Unknown:
            break;
    }
    // Reached for the engine's own Unknown and for any language without a case above.
    return LanguageCode::Unknown;
}

LanguageCode tableLanguageOf(LanguageCode code) {
    switch (code) {
        case LanguageCode::Chinese:
        case LanguageCode::ChineseSimplified:
        case LanguageCode::ChineseTraditional:
            return LanguageCode::Chinese;
        // None and Unknown land here too, so an unrecognised device language still gets a usable
        // table.
        default:
            return LanguageCode::English;
    }
}
