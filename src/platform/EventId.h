#pragma once
// The play events reported to analytics. Callers send the value's name as the
// event name, so the names are wire data.

#include <cstdint>
#include <string_view>

enum class EventId : int32_t {
    ContinueGame = 0,
    SkipGame = 1,
    SelectLevel = 2,
    StartLevel = 3,
    FinishLevel = 4,
    LevelFail = 5,
    FailNotAd = 6,
};

constexpr std::string_view describeEnum(EventId id) {
    switch (id) {
        case EventId::ContinueGame:
            return "ContinueGame";
        case EventId::SkipGame:
            return "SkipGame";
        case EventId::SelectLevel:
            return "SelectLevel";
        case EventId::StartLevel:
            return "StartLevel";
        case EventId::FinishLevel:
            return "FinishLevel";
        case EventId::LevelFail:
            return "LevelFail";
        case EventId::FailNotAd:
            return "FailNotAd";
    }
    return "";
}

// The description text each event is sent with.
constexpr std::string_view EventIdDescription(EventId id) {
    switch (id) {
        case EventId::ContinueGame:
            return "继续游戏";
        case EventId::SkipGame:
            return "跳过游戏";
        case EventId::SelectLevel:
            return "选择关卡";
        case EventId::StartLevel:
            return "进入关卡";
        default:
            return "过关";
    }
}
