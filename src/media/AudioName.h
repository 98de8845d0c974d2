#pragma once
// The names of the game's sound effects. Callers pass a value's name as the
// sound key, so the clips in "_Audio" carry exactly these names.

#include <cstdint>
#include <string_view>

enum class AudioName : int32_t {
    FireAudio = 0,
    FailAudio = 1,
    WinAudio = 2,
    CollisionAudio = 3,
    BarrierAudio = 4,
};

constexpr std::string_view describeEnum(AudioName name) {
    switch (name) {
        case AudioName::FireAudio:
            return "FireAudio";
        case AudioName::FailAudio:
            return "FailAudio";
        case AudioName::WinAudio:
            return "WinAudio";
        case AudioName::CollisionAudio:
            return "CollisionAudio";
        case AudioName::BarrierAudio:
            return "BarrierAudio";
    }
    return "Unknown";
}
