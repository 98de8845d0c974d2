#pragma once
// AppType: kinds of application process, as flags. Kept with the table marks for
// the tools; the game reads none of them.

#include <cstdint>
#include <limits>

namespace Vorn {

enum class AppType : int32_t {
    None = 0,
    Manager = 1,
    Realm = 1 << 1,
    Gate = 1 << 2,
    Http = 1 << 3,
    DB = 1 << 4,
    Location = 1 << 5,
    Map = 1 << 6,
    BenchmarkWebsocketServer = 1 << 26,
    BenchmarkWebsocketClient = 1 << 27,
    Robot = 1 << 28,
    Benchmark = 1 << 29,
    ClientH = 1 << 30,
    ClientM = std::numeric_limits<int32_t>::min(),  // the sign bit
    AllServer = Manager | Realm | Gate | Http | DB | Location | Map | BenchmarkWebsocketServer,
};

constexpr AppType operator|(AppType a, AppType b) {
    return static_cast<AppType>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr AppType operator&(AppType a, AppType b) {
    return static_cast<AppType>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(AppType value, AppType flag) {
    return (value & flag) == flag;
}

}  // namespace Vorn
