/*
 * Turns a message type into text by using its value as an index, so the table must follow the
 * enum's order without gaps; 14 yields "14".
 */
#include "gameplay/MessageType.h"

std::string MessageTypeName(MessageType type) {
    static const char* const names[] = {
        "GameStart",   "GamePause",      "UpdateBall",   "UpdateProgress", "GameReset",
        "ReturnLobby", "SkipGame",       "MultipleCoin", "ContinueGame",   "GameFail",
        "Fire",        "UpdatePosition", "SelectLevel",  "ShowLight"};
    auto i = static_cast<int32_t>(type);
    if (i < 0 || i >= static_cast<int32_t>(std::size(names))) return std::to_string(i);
    return names[i];
}
