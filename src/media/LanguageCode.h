#pragma once
// Device system-language codes as the platform reports them. The string table
// holds Chinese (6) and English (10); Simplified (40) and Traditional (41)
// Chinese read as Chinese, every other language as English.

#include <cstdint>

#include "engine/Platform.h"

enum class LanguageCode : int32_t {
    None = 0,
    Chinese = 6,
    English = 10,
    French = 14,
    German = 15,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Portuguese = 28,
    Russian = 30,
    Spanish = 34,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// The code of a language the engine reports for the device.
LanguageCode languageCodeOf(engine::SystemLanguage language);
// The table language a code is shown in: Chinese or English.
LanguageCode tableLanguageOf(LanguageCode code);
