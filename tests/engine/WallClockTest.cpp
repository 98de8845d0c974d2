// The wall clock the game reads: simulated in headless runs (a fixed start
// plus the run's simulated time, in UTC whatever the zone), the system's
// otherwise.

#include "engine/WallClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/Time.h"

namespace {

class WallClockTest : public ::testing::Test {
  protected:
    WallClockTest() {
        const char* tz = std::getenv("TZ");
        if (tz) savedTz = tz;
        hadTz = tz != nullptr;
        engine::Time::reset();
    }
    ~WallClockTest() override {
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        engine::WallClock::useSystemClock();
        engine::Time::reset();
    }
    std::string savedTz;
    bool hadTz = false;
};

TEST_F(WallClockTest, TheSimulatedClockFollowsTheRunAndIgnoresTheZone) {
    engine::WallClock::simulate();
    EXPECT_TRUE(engine::WallClock::simulated());
    for (const char* zone : {"UTC", "Asia/Kolkata", "America/St_Johns"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        engine::Time::reset();
        std::tm t = engine::WallClock::localNow();
        EXPECT_EQ(t.tm_year + 1900, 2024);
        EXPECT_EQ(t.tm_hour, 12);
        EXPECT_EQ(t.tm_min, 34);
        engine::Time::beginFrame(1.0 / 60, 90.5);  // a minute and a half into the run
        t = engine::WallClock::localNow();
        EXPECT_EQ(t.tm_min, 35);
        EXPECT_EQ(t.tm_sec, 30);
        EXPECT_DOUBLE_EQ(engine::WallClock::now(), engine::WallClock::kSimulatedStart + 90.5);
    }
    engine::WallClock::simulate(0);
    EXPECT_EQ(engine::WallClock::localNow().tm_year + 1900, 1970);
}

TEST_F(WallClockTest, OtherwiseItIsTheSystemClock) {
    engine::WallClock::useSystemClock();
    EXPECT_FALSE(engine::WallClock::simulated());
    EXPECT_NEAR(engine::WallClock::now(), static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace
