/*
 * One optional start value, shared by all callers, decides whether now() and localNow() read
 * simulated or system time.
 */
#include "engine/WallClock.h"

#include <chrono>
#include <cmath>

#include "engine/Time.h"

namespace engine {

namespace {
std::optional<double> g_simulatedStart;
}  // namespace

double WallClock::now() {
    if (g_simulatedStart) return *g_simulatedStart + Time::realtimeAsDouble();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::tm WallClock::localNow() {
    // Floor rather than truncation, so times before 1970 round down too: -0.5 becomes -1, not 0.
    const auto t = static_cast<std::time_t>(std::floor(now()));
    std::tm out{};
    if (g_simulatedStart)
        gmtime_r(&t, &out);
    else
        localtime_r(&t, &out);
    return out;
}

void WallClock::simulate(double start) {
    // Time already run still counts: with realtime at 5, a start of 100 reads 105 at once.
    g_simulatedStart = start;
}

void WallClock::useSystemClock() {
    g_simulatedStart.reset();
}

bool WallClock::simulated() {
    return g_simulatedStart.has_value();
}

}  // namespace engine
