#pragma once
// The game-level happenings announced through the message center.

#include <cstdint>
#include <string>

enum class MessageType : int32_t {
    GameStart = 0,
    GamePause = 1,
    UpdateBall = 2,
    UpdateProgress = 3,
    GameReset = 4,
    ReturnLobby = 5,
    SkipGame = 6,
    MultipleCoin = 7,
    ContinueGame = 8,
    GameFail = 9,
    Fire = 10,
    UpdatePosition = 11,
    SelectLevel = 12,
    ShowLight = 13,
};

// The value's name ("GameStart"), or its number for a value outside the list.
std::string MessageTypeName(MessageType type);
