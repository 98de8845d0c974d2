// The haptics gates: cool-down (strict), the vibration switch, the frame-rate
// gate, and the per-frame clock on the registry hook.

#include <gtest/gtest.h>

#include "engine/Time.h"
#include "media/FpsMgr.h"
#include "platform/PlatformFixture.h"
#include "platform/ProfileSwitches.h"
#include "platform/Sdk_VibrationMgr.h"

using namespace testing_platform;
using Vorn::Sdk_VibrationMgr;
using Haptic = Sdk_VibrationMgr::EHapticTypes;

namespace {

// Checks when a haptic request becomes a pulse, with the captured "haptic" events as the count of
// pulses. The manager's Timer grows with game time on a per-frame hook, and Shake compares it with
// the cool-down, asks the vibration switch and consults the frame-rate monitor if there is one. A
// pulse sets the Timer back to 0, while a refused request leaves it alone. This flag is what the
// installed switch reads, so a test can flip it at any moment.
bool g_vibOn = true;

class HapticsTest : public PlatformFixture {
  protected:
    // The switch goes in before the manager is built. Its lambda captures nothing and reads the
    // global at call time.
    void SetUp() override {
        PlatformFixture::SetUp();
        g_vibOn = true;
        platform::ProfileSwitches::install(nullptr, [] { return g_vibOn; });
        vib = std::make_unique<Sdk_VibrationMgr>();
    }
    // The manager goes first, then the globally installed switch, so neither outlives the test.
    void TearDown() override {
        vib.reset();
        platform::ProfileSwitches::install(nullptr, nullptr);
        PlatformFixture::TearDown();
    }
    size_t pulses() { return events("haptic").size(); }

    std::unique_ptr<Sdk_VibrationMgr> vib;
};

// The clock must exceed 0.25: at exactly 0.25 nothing happens, and at 0.375 the pulse comes and
// resets it. After that 0.125 is too early again and 0.375 is enough.
TEST_F(HapticsTest, CoolDownIsStrictAndCountsFromTheLastPulse) {
    // Frames of 1/8 s keep the float clock exact, so 0.25 is met exactly.
    vib->Shake(Haptic::Selection);
    EXPECT_EQ(pulses(), 0u) << "within the first quarter second after construction";
    run(0.25);
    EXPECT_FLOAT_EQ(vib->Timer, 0.25f);
    vib->Shake(Haptic::Selection);
    EXPECT_EQ(pulses(), 0u) << "exactly the cool-down is not enough";
    run(0.125);
    vib->Shake(Haptic::Success);
    ASSERT_EQ(pulses(), 1u);
    EXPECT_EQ(events("haptic")[0]["name"], "Success");
    EXPECT_EQ(events("haptic")[0]["type"], 1);
    EXPECT_EQ(vib->Timer, 0.f);
    run(0.125);
    vib->Shake(Haptic::Selection);
    EXPECT_EQ(pulses(), 1u) << "0.125 s after the pulse";
    run(0.25);
    vib->Shake(Haptic::HeavyImpact);
    EXPECT_EQ(pulses(), 2u) << "0.375 s after the pulse";
    EXPECT_EQ(events("haptic")[1]["name"], "HeavyImpact");
}

TEST_F(HapticsTest, SwitchedOffDropsWithoutResettingTheClock) {
    g_vibOn = false;
    run(0.5);
    vib->Shake(Haptic::Selection);
    EXPECT_EQ(pulses(), 0u);
    EXPECT_FLOAT_EQ(vib->Timer, 0.5f);
    g_vibOn = true;
    vib->Shake(Haptic::Selection);
    EXPECT_EQ(pulses(), 1u) << "the first request after switching on pulses at once";
}

TEST_F(HapticsTest, ClockStopsWithGameTime) {
    engine::Time::setTimeScale(0);
    run(1.0);
    // The scale is global, so it is restored for later tests.
    engine::Time::setTimeScale(1);
    EXPECT_EQ(vib->Timer, 0.f);
}

TEST_F(HapticsTest, SlowDeviceBlocksPulsesOnceEnoughSamplesExist) {
    auto* fps = Game::AddMgr<Vorn::FpsMgr>();
    ASSERT_NE(fps, nullptr);
    run(0.5);
    for (int i = 0; i < 5; ++i) fps->AddMeasurement(10);
    vib->Shake(Haptic::Selection);
    EXPECT_EQ(pulses(), 1u) << "five samples are too few to judge";

    // Also carries the clock past the cool-down after the last pulse, so the refusals below come
    // from the frame rate.
    run(0.375);  // stays short of the monitor's own first measurement
    fps->AddMeasurement(10);
    vib->Shake(Haptic::Selection);
    EXPECT_EQ(pulses(), 1u) << "an average of 10 blocks";

    // The average covers the last five samples: 30 four times and 29 give 149 / 5 = 29.8. Adding
    // 31 pushes out a 30 and gives 150 / 5 = 30.
    for (int i = 0; i < 4; ++i) fps->AddMeasurement(30);
    fps->AddMeasurement(29);
    vib->Shake(Haptic::Selection);
    EXPECT_EQ(pulses(), 1u) << "an average of 29.8 rounds down below 30";
    fps->AddMeasurement(31);
    vib->Shake(Haptic::Selection);
    EXPECT_EQ(pulses(), 2u) << "an average of exactly 30 is enough";
}

// The clock staying at 0 over a whole second shows that the hook no longer reaches the manager.
TEST_F(HapticsTest, DisposeLeavesTheFrameHook) {
    vib->Dispose();
    run(1.0);
    EXPECT_EQ(vib->Timer, 0.f);
}

}  // namespace
