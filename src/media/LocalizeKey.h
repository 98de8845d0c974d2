#pragma once
// The text keys the screens look up by name: each value's name is the `key`
// column of the string table.

#include <cstdint>
#include <string_view>

enum class LocalizeKey : int32_t {
    TapToPlay = 0,
    Levels = 1,
    Skip = 2,
    Amazing = 3,
    Continue = 4,
    NoThanks = 5,
    ContinueGame = 6,
    LevelComplete = 7,
};

// The value's name ("TapToPlay"); empty for a value outside the list.
constexpr std::string_view LocalizeKeyName(LocalizeKey key) {
    switch (key) {
        case LocalizeKey::TapToPlay:
            return "TapToPlay";
        case LocalizeKey::Levels:
            return "Levels";
        case LocalizeKey::Skip:
            return "Skip";
        case LocalizeKey::Amazing:
            return "Amazing";
        case LocalizeKey::Continue:
            return "Continue";
        case LocalizeKey::NoThanks:
            return "NoThanks";
        case LocalizeKey::ContinueGame:
            return "ContinueGame";
        case LocalizeKey::LevelComplete:
            return "LevelComplete";
    }
    return {};
}
