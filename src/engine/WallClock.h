#pragma once
// WallClock: the date and the time of day that the game reads ("now"). A run
// with a window reads the system clock in the local time zone. A headless run
// reads a simulated clock instead: it starts at a fixed moment and advances
// with the run's simulated time, in UTC, so the same options give the same run
// whatever the machine's clock, start time and time zone.

#include <ctime>
#include <optional>

namespace engine {

class WallClock {
  public:
    // 2024-01-01 12:34:00 UTC: where a headless run's clock starts unless told.
    static constexpr double kSimulatedStart = 1704112440.0;

    // Seconds since 1970-01-01 00:00 UTC.
    static double now();
    // now() broken down in the local time zone (UTC on the simulated clock).
    static std::tm localNow();

    // From here on the clock reads `start` (seconds since the epoch) plus the
    // simulated real time since start-up.
    static void simulate(double start = kSimulatedStart);
    static void useSystemClock();
    static bool simulated();
};

}  // namespace engine
